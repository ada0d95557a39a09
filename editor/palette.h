#pragma once

#include "editor/picture.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace tavolin {

inline constexpr int kPaletteSize = 48;
inline constexpr int kPaletteColumns = 8;
inline constexpr int kPaletteRows = 6;
// The blank entry: empty code, no picture.
inline constexpr int kBlankEntry = 47;
// The entry ":)", the start value of the current selection.
inline constexpr int kStartEntry = 34;
// The code written for every blank cell, in the output text and in grid files.
inline constexpr std::string_view kBlankCellCode = ":)";

// The fixed description of one palette slot.
struct PaletteSlot {
    int index;
    std::string_view code;
    int column;
    int row;
    std::string_view shows; // what the picture shows, in a few words
    std::string_view emoji; // the Unicode emoji it stands for, UTF-8; "" for the blank
};

// The 48 slots in index order (the order codes are looked up in).
const std::array<PaletteSlot, kPaletteSize>& paletteTable();

// One palette slot with its picture.
struct PaletteEntry {
    int index = 0;
    std::string code;
    int column = 0;
    int row = 0;
    std::string shows;
    std::string emoji;
    Picture picture;
};

// The catalogue the user paints with. Built once with the window and never
// changed afterwards. Pictures come from outside through the loader given to
// the constructor (the window decodes assets; tests make their own); the blank
// entry never gets one.
class Palette {
public:
    using PictureLoader = std::function<Picture(const PaletteSlot&)>;

    Palette(); // no pictures at all
    explicit Palette(const PictureLoader& loadPicture);

    const PaletteEntry& entry(int index) const { return m_entries.at(static_cast<size_t>(index)); }
    const std::array<PaletteEntry, kPaletteSize>& entries() const { return m_entries; }

    // The first entry, in index order, whose code equals `code` exactly
    // (case-sensitive); nullptr when none does. "" finds the blank entry.
    const PaletteEntry* find(std::string_view code) const;

    // The entry with the longest non-empty code that `text` starts with;
    // nullptr when none does. Reads codes out of running text.
    const PaletteEntry* longestCodeAt(std::string_view text) const;

private:
    std::array<PaletteEntry, kPaletteSize> m_entries;
};

} // namespace tavolin
