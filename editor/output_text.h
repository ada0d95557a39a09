#pragma once

#include "editor/cell.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavolin {

// The text a user pastes into a chat: every cell's code in index order, a
// blank cell as ":)", CR LF after every row of `size.columns` cells. Built
// from scratch on every call.
std::string buildOutputText(const Cells& cells, GridSize size);
// The same at a designed size: rows of 15 (size mode not 0) or 12 (size mode 0).
std::string buildOutputText(const Cells& cells, int sizeMode);

// The output text kept with where each cell's code stands in it, so that a
// cell's code can be changed in place, without building the rest again.
class IndexedOutputText {
public:
    IndexedOutputText() = default;
    // The text of `cells` at `size`, built whole.
    IndexedOutputText(const Cells& cells, GridSize size);

    const std::string& text() const { return m_text; }
    GridSize size() const { return m_size; }

    // The bytes the text takes once each (cell, code) of `changes` stands in
    // it, reserved ahead (this may run short of memory; nothing changes
    // then). After it, setCell of those changes allocates nothing.
    void reserveFor(std::size_t length) { m_text.reserve(length); }
    // The length the text has with `code` in place of cell `cell`'s.
    std::size_t lengthWith(int cell, std::string_view code) const;
    // Cell `cell`'s code becomes `code` ("" for a blank cell) in the text.
    // Within the room reserveFor made, or when the text does not grow, this
    // allocates nothing.
    void setCell(int cell, std::string_view code);
    // The whole text made again from `cells` (as many as it has; other
    // cells change nothing) in the room it has: nothing is allocated unless the text grows
    // past that room, and then, should memory run short, nothing changes.
    // So the text of cells it held before always goes back without
    // allocating. Many cells changed cost one pass, and no second text.
    void rewrite(const Cells& cells);

private:
    std::size_t offsetOf(int cell) const;

    std::string m_text;
    GridSize m_size{0, 0};
    std::vector<std::uint32_t> m_lengths;  // each cell's code in the text
    std::vector<std::size_t> m_rowStarts; // where each row begins
};

} // namespace tavolin
