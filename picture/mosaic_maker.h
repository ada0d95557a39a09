#pragma once

#include "base/failure.h"
#include "editor/editor.h"
#include "editor/palette.h"
#include "mosaic/mosaic.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavolin {

class EmojiPictures;
class CustomEmojiPictures;

// Makes mosaics as the window does, over kPictureBackground (or the
// background set), from the
// palette's pictures or, when asked, from every emoji as well (entries from
// kEmojiEntryBase on stand for the emoji table's, from `emoji`, which it does
// not own). The swatches are worked out on first use and kept.
inline constexpr int kEmojiEntryBase = kPaletteSize;

// The failure of a mosaic whose choices leave every picture out.
Failure nothingToChooseFrom();

class MosaicMaker {
public:
    explicit MosaicMaker(const Palette& palette, const EmojiPictures* emoji = nullptr)
        : m_palette(palette), m_emoji(emoji) {}

    // Whether mosaics choose among every emoji, a palette picture's emoji
    // as its palette entry (given emoji pictures), or the palette only.
    void setEveryEmoji(bool every) { m_everyEmoji = every; }
    bool everyEmoji() const { return m_everyEmoji && m_emoji; }
    // Whether mosaics choose among these custom emoji as well (entries from
    // kCustomEntryBase on); none, or nullptr, for no custom emoji.
    void setCustomEmoji(const CustomEmojiPictures* custom)
    {
        if (custom != m_custom)
            m_custom = custom, m_withCustom.reset();
    }

    // The background the pictures are seen on, 0xRRGGBB (at first
    // kPictureBackground's).
    void setBackground(std::uint32_t background);
    std::uint32_t background() const { return m_background; }

    // Makes the swatches for the choices as they stand, on the calling
    // thread, so that a fromImage on another thread only reads them (while
    // the choices stay as they are).
    void makeSwatches() { swatches(); }

    // Whether `options` leave any of the choices' pictures in to choose from.
    bool leavesAnyIn(const MosaicOptions& options);

    // Palette entries for the cells of a grid of `size` in reading order,
    // with all the mosaic's choices (a crop in the image's pixels).
    std::vector<int> fromImage(QImage& image, GridSize size, const MosaicOptions& options);
    // The entries as (cell, code) pairs, as Editor::pasteCodes takes them.
    std::vector<std::pair<int, std::string>> codesOf(const std::vector<int>& entries) const;

    // The mosaic command of the window and the command line alike: `image`
    // (its size checked by the caller, as Session::fitsMosaic checks it)
    // made into a mosaic on the editor's grid at its size, one edit named
    // `label`; options that leave every picture out (nothingToChooseFrom)
    // are refused and change nothing.
    Status makeOn(Editor& editor, QImage& image, const MosaicOptions& options, std::string_view label);

private:
    const std::vector<Swatch>& swatches();

    const Palette& m_palette;
    const EmojiPictures* m_emoji;
    bool m_everyEmoji = false;
    std::uint32_t m_background = kLightBackground; // kPictureBackground's colour
    std::optional<std::vector<Swatch>> m_swatches;
    std::optional<std::vector<Swatch>> m_everyEmojiSwatches;
    const CustomEmojiPictures* m_custom = nullptr;
    std::optional<std::vector<Swatch>> m_withCustom; // the swatches above and the custom emoji's
};

} // namespace tavolin
