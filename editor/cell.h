#pragma once

#include "editor/code.h"
#include "editor/picture.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tavolin {

// The cells of the two designed sizes, 12 by 10 and 15 by 8.
inline constexpr int kCellCount = 120;

// A grid's side is 1 to kMaxGridSide cells.
inline constexpr int kMaxGridSide = 100;

// A grid of `columns` by `rows` cells, numbered in reading order.
struct GridSize {
    int columns = 12;
    int rows = 10;

    int cellCount() const { return columns * rows; }
    // Both sides within 1..kMaxGridSide.
    bool valid() const { return columns >= 1 && columns <= kMaxGridSide && rows >= 1 && rows <= kMaxGridSide; }

    bool operator==(const GridSize&) const = default;
};

// The two designed sizes: size mode 0 and size mode 1.
inline constexpr GridSize kDesignedSize{12, 10};
inline constexpr GridSize kWideSize{15, 8};

// One grid slot. Code and picture are separate fields: a typed code keeps the
// picture of the last palette pick, and only FillPicsFromTags derives one from
// the other. The cell is blank when its code is "", whatever its picture.
// Copies of a cell share its code's text (see Code).
struct GridCell {
    Code code;
    Picture picture;

    bool operator==(const GridCell&) const = default;
};

using Cells = std::vector<GridCell>;

// A set of cell indices. Made for a grid's cell count (CellSet(n)); setting
// an index past its size grows it, testing one there gives false, so a set
// made smaller than a grid still reads as the cells it holds. It keeps its
// count and the span of words that may hold indices, so that a set of a few
// cells of a large grid costs what those cells cost.
class CellSet {
public:
    CellSet() = default;
    explicit CellSet(size_t size) : m_size(size), m_words((size + 63) / 64, 0) {}

    size_t size() const { return m_size; }
    bool test(size_t i) const { return i < m_size && (m_words[i / 64] >> (i % 64) & 1u) != 0; }
    CellSet& set(size_t i, bool value = true)
    {
        if (!value)
            return reset(i);
        if (i >= m_size)
            grow(i + 1);
        std::uint64_t& word = m_words[i / 64];
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        if ((word & bit) == 0) {
            word |= bit;
            ++m_count;
            m_low = std::min(m_low, i / 64);
            m_high = std::max(m_high, i / 64 + 1);
        }
        return *this;
    }
    // Every index below size().
    CellSet& set();
    CellSet& reset(size_t i)
    {
        if (test(i)) {
            m_words[i / 64] &= ~(std::uint64_t{1} << (i % 64));
            --m_count;
        }
        return *this;
    }
    // No index, the size kept.
    CellSet& reset();
    // No index, at `size`. Within the room `reserve` made, nothing is allocated.
    void clear(size_t size);
    void reserve(size_t size) { m_words.reserve((size + 63) / 64); }
    bool any() const { return m_count != 0; }
    bool none() const { return m_count == 0; }
    size_t count() const { return m_count; }

    // The first index at or after `from` in the set; size() when there is none.
    size_t next(size_t from) const;
    // Calls f(index) for every index in the set, in ascending order.
    template <typename F>
    void forEach(F&& f) const
    {
        for (size_t w = m_low; w < m_high; ++w) {
            std::uint64_t bits = m_words[w];
            while (bits != 0) {
                const int bit = std::countr_zero(bits);
                f(w * 64 + static_cast<size_t>(bit));
                bits &= bits - 1;
            }
        }
    }

    CellSet& operator|=(const CellSet& other);
    CellSet& operator&=(const CellSet& other);
    CellSet& operator^=(const CellSet& other);
    friend CellSet operator|(CellSet a, const CellSet& b) { return a |= b; }
    friend CellSet operator&(CellSet a, const CellSet& b) { return a &= b; }
    friend CellSet operator^(CellSet a, const CellSet& b) { return a ^= b; }
    // The same indices, whatever the sizes.
    bool operator==(const CellSet& other) const;

private:
    void grow(size_t size);
    void recount(); // the count and span from the words

    size_t m_size = 0;
    std::vector<std::uint64_t> m_words;
    size_t m_count = 0;
    size_t m_low = std::numeric_limits<size_t>::max(), m_high = 0; // words outside [m_low, m_high) are 0
};

} // namespace tavolin
