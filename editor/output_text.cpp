/*
 * Writes the grid as text, either afresh or in a buffer that can be edited in place.
 * IndexedOutputText keeps, beside the text, the length of each cell's code and the offset where
 * each row begins, so offsetOf walks one row at most. setCell and rewrite must keep text, lengths
 * and row starts in step, since the next offset is worked out from them.
 */
#include "editor/output_text.h"

#include "editor/grid_layout.h"
#include "editor/palette.h"

namespace tavolin {

namespace {

std::string_view shownCode(std::string_view code)
{
    return code.empty() ? std::string_view(kBlankCellCode) : code;
}

size_t columnsOf(GridSize size)
{
    // Keeps the divisions by the column count from dividing by zero.
    return static_cast<size_t>(size.columns > 0 ? size.columns : 1);
}

// The bytes the text of `cells` takes in rows of `columns`.
size_t lengthOf(const Cells& cells, size_t columns)
{
    // Whole rows alone get a CR LF: 26 cells in rows of 12 give 26 / 12 = 2 rows, so 4 bytes.
    size_t length = cells.size() / columns * 2;
    for (const GridCell& c : cells)
        length += shownCode(c.code).size();
    return length;
}

} // namespace

std::string buildOutputText(const Cells& cells, GridSize size)
{
    const size_t columns = columnsOf(size);
    std::string text;
    text.reserve(lengthOf(cells, columns)); // the room it takes, made at once
    for (size_t i = 0; i < cells.size(); ++i) {
        text += shownCode(cells[i].code);
        if ((i + 1) % columns == 0)
            text += "\r\n";
    }
    return text;
}

std::string buildOutputText(const Cells& cells, int sizeMode)
{
    // sizeFor takes only 1 as the wide size, so other non-zero modes are turned into 1 first.
    return buildOutputText(cells, GridLayout::sizeFor(sizeMode != 0 ? 1 : 0));
}

// One row start more than there are rows: the last holds the end of the text.
IndexedOutputText::IndexedOutputText(const Cells& cells, GridSize size)
    : m_size(size), m_lengths(cells.size()), m_rowStarts(static_cast<size_t>(size.rows > 0 ? size.rows : 0) + 1)
{
    rewrite(cells);
}

std::size_t IndexedOutputText::offsetOf(int cell) const
{
    // For cell 14 in rows of 12, this takes the start of row 1 and adds the lengths of cells 12
    // and 13.
    const int row = cell / m_size.columns;
    size_t at = m_rowStarts[static_cast<size_t>(row)];
    for (int i = row * m_size.columns; i < cell; ++i)
        at += m_lengths[static_cast<size_t>(i)];
    return at;
}

std::size_t IndexedOutputText::lengthWith(int cell, std::string_view code) const
{
    return m_text.size() - m_lengths[static_cast<size_t>(cell)] + shownCode(code).size();
}

void IndexedOutputText::setCell(int cell, std::string_view code)
{
    const std::string_view shown = shownCode(code);
    const size_t old = m_lengths[static_cast<size_t>(cell)];
    m_text.replace(offsetOf(cell), old, shown);
    m_lengths[static_cast<size_t>(cell)] = static_cast<std::uint32_t>(shown.size());
    if (shown.size() != old) {
        // Only later rows move. Adding before subtracting keeps the unsigned value from wrapping:
        // with "(A)" replaced by ":)", a start of 27 becomes 27 + 2 - 3 = 26.
        for (size_t r = static_cast<size_t>(cell / m_size.columns) + 1; r < m_rowStarts.size(); ++r)
            m_rowStarts[r] = m_rowStarts[r] + shown.size() - old;
    }
}

void IndexedOutputText::rewrite(const Cells& cells)
{
    const size_t columns = columnsOf(m_size);
    if (cells.size() != m_lengths.size())
        return;
    const size_t length = lengthOf(cells, columns);
    if (length > m_text.capacity()) {
        std::string room;
        room.reserve(length); // may run short: nothing has changed
        // The old text need not be copied, as every byte is written again below.
        m_text.swap(room);
    }
    m_text.resize(length);
    char* out = m_text.data();
    size_t at = 0;
    for (size_t i = 0; i < m_lengths.size(); ++i) {
        if (i % columns == 0 && i / columns < m_rowStarts.size())
            m_rowStarts[i / columns] = at;
        const std::string_view shown = shownCode(cells[i].code);
        shown.copy(out + at, shown.size());
        m_lengths[i] = static_cast<std::uint32_t>(shown.size());
        at += shown.size();
        if ((i + 1) % columns == 0) {
            out[at++] = '\r';
            out[at++] = '\n';
        }
    }
    m_rowStarts.back() = at;
}

} // namespace tavolin
