/*
 * Works out rectangles of cells and carries out the edits made on them: copy, clear, put, move,
 * flip and shift. Rectangles are cut to the grid, then turned into cell indexes counted row by
 * row. Copied cells travel as a CellBlock, which can also be made from a grid file's codes or from
 * drawn text. Each edit gathers its changes first and hands them to the editor in a single call.
 */
#include "editor/selection.h"

#include "editor/editor.h"
#include "editor/pixel_font.h"

#include <algorithm>
#include <cstdlib>

namespace tavolin {

// The cells may come in either order. In a grid 10 wide, cells 23 and 41 are (3, 2) and (1, 4) and
// span 3 by 3 cells from column 1, row 2. A cell outside the grid gives an empty rectangle.
CellRect CellRect::spanning(int cell, int other, GridSize size)
{
    if (!size.valid() || cell < 0 || other < 0 || cell >= size.cellCount() || other >= size.cellCount())
        return {};
    const int c0 = cell % size.columns, r0 = cell / size.columns;
    const int c1 = other % size.columns, r1 = other / size.columns;
    return {std::min(c0, c1), std::min(r0, r1), std::abs(c1 - c0) + 1, std::abs(r1 - r0) + 1};
}

// Cuts each side on its own: column -1 with 4 columns becomes column 0 with 3. With nothing left
// inside, the result is the zero rectangle, never one of negative size.
CellRect CellRect::within(GridSize size) const
{
    const int left = std::max(column, 0), top = std::max(row, 0);
    const int right = std::min(column + columns, size.columns), bottom = std::min(row + rows, size.rows);
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

// The set covers the whole grid, not just the rectangle, so its indexes are the grid's cell
// numbers.
CellSet CellRect::cells(GridSize size) const
{
    CellSet set(size.valid() ? static_cast<size_t>(size.cellCount()) : 0);
    const CellRect in = within(size);
    for (int r = in.row; r < in.row + in.rows; ++r)
        for (int c = in.column; c < in.column + in.columns; ++c)
            set.set(static_cast<size_t>(r * size.columns + c));
    return set;
}

CellBlock copyBlock(const Editor& editor, CellRect rect)
{
    const GridSize size = editor.gridSize();
    const CellRect in = rect.within(size);
    CellBlock block{in.columns, in.rows, {}, {}};
    block.cells.reserve(static_cast<size_t>(in.columns * in.rows));
    for (int r = in.row; r < in.row + in.rows; ++r)
        for (int c = in.column; c < in.column + in.columns; ++c)
            block.cells.push_back(editor.cell(r * size.columns + c));
    block.present.assign(block.cells.size(), 1);
    return block;
}

std::string blockFile(const CellBlock& block)
{
    std::string file = std::to_string(block.columns) + "x" + std::to_string(block.rows) + "\r\n";
    for (size_t i = 0; i < block.cells.size(); ++i) {
        if (block.present[i])
            file += block.cells[i].code.str();
        file += "\r\n";
    }
    return file;
}

// Codes beyond the grid's size are ignored, and cells beyond the last code stay blank.
CellBlock blockOfCodes(const std::vector<std::string>& codes, GridSize size)
{
    CellBlock block{size.columns, size.rows, Cells(static_cast<size_t>(std::max(0, size.cellCount()))), {}};
    for (size_t i = 0; i < block.cells.size() && i < codes.size(); ++i)
        block.cells[i].code = codes[i];
    block.present.assign(block.cells.size(), 1);
    return block;
}

CellBlock textBlock(const TextPicture& text, const std::string& code, const Picture& picture,
                    const std::optional<std::string>& background)
{
    CellBlock block{text.columns, text.rows, {}, {}};
    block.cells.reserve(text.pixels.size());
    block.present.reserve(text.pixels.size());
    for (const bool lit : text.pixels) {
        // A hole gets a cell too, which keeps `cells` and `present` in step.
        block.cells.push_back(lit ? GridCell{code, picture} : GridCell{background.value_or(std::string()), nullptr});
        block.present.push_back(lit || background ? 1 : 0);
    }
    return block;
}

void clearCells(Editor& editor, CellRect rect, std::string_view label)
{
    std::vector<std::pair<int, GridCell>> blanks;
    rect.cells(editor.gridSize()).forEach([&](size_t i) { blanks.emplace_back(static_cast<int>(i), GridCell{}); });
    editor.putCells(blanks, label);
}

void putBlock(Editor& editor, const CellBlock& block, int column, int row, std::string_view label, Symmetry symmetry)
{
    const GridSize size = editor.gridSize();
    std::vector<std::pair<int, GridCell>> cells;
    CellSet put(static_cast<size_t>(size.cellCount()));
    // The block's own cells first, so that where an image meets one of
    // them, the block's cell wins; then the images, each once.
    for (const bool images : {false, true}) {
        for (int r = 0; r < block.rows; ++r) {
            for (int c = 0; c < block.columns; ++c) {
                const int gc = column + c, gr = row + r;
                // The block may hang over any edge. Testing the column by itself keeps a cell past
                // the right edge from landing in the next row.
                if (!block.has(c, r) || gc < 0 || gr < 0 || gc >= size.columns || gr >= size.rows)
                    continue;
                const int cell = gr * size.columns + gc;
                const std::vector<int> targets =
                    images ? symmetryImages(cell, size, symmetry) : std::vector<int>{cell};
                for (const int t : targets) {
                    // The first to claim a cell keeps it, so the editor gets no cell twice.
                    if (put.test(static_cast<size_t>(t)))
                        continue;
                    put.set(static_cast<size_t>(t));
                    cells.emplace_back(t, block.at(c, r));
                }
            }
        }
    }
    editor.putCells(cells, label);
}

// A rectangle at column 3, 4 wide, in a grid of 10 can move from -3 to 3 columns. It must already
// fit the grid, as std::clamp needs its low bound no higher than its high one.
void keepInside(CellRect rect, GridSize size, int& dx, int& dy)
{
    dx = std::clamp(dx, -rect.column, size.columns - rect.column - rect.columns);
    dy = std::clamp(dy, -rect.row, size.rows - rect.row - rect.rows);
}

// Whatever lies where the block lands is overwritten, blanks included. A move cut down to nothing
// makes no edit and returns the rectangle as cut to the grid.
CellRect moveCells(Editor& editor, CellRect rect, int dx, int dy)
{
    const GridSize size = editor.gridSize();
    rect = rect.within(size);
    if (rect.empty())
        return rect;
    keepInside(rect, size, dx, dy);
    if (dx == 0 && dy == 0)
        return rect;
    const CellBlock block = copyBlock(editor, rect);
    const CellRect moved{rect.column + dx, rect.row + dy, rect.columns, rect.rows};
    // Holds each cell once: the source cells the new place does not cover become blank, the rest
    // come from the block. Three columns from 2 moved right by one blank column 2 and fill 3 to 5.
    std::vector<std::pair<int, GridCell>> cells;
    // The cells left behind blank, then the block where it lands.
    (rect.cells(size) ^ (rect.cells(size) & moved.cells(size))).forEach([&](size_t i) {
        cells.emplace_back(static_cast<int>(i), GridCell{});
    });
    for (int r = 0; r < block.rows; ++r)
        for (int c = 0; c < block.columns; ++c)
            cells.emplace_back((moved.row + r) * size.columns + moved.column + c, block.at(c, r));
    editor.putCells(cells, "move selection");
    return moved;
}

void rearrange(Editor& editor, Rearrangement r, CellRect rect)
{
    const GridSize size = editor.gridSize();
    rect = rect.within(size);
    if (rect.empty())
        return;
    // The sources within the rectangle, as the whole picture's are within the grid.
    const std::vector<int> inside = rearrangementSources(r, GridSize{rect.columns, rect.rows});
    // Indexed by destination, each entry naming the cell its content comes from; cells outside the
    // rectangle keep -1.
    std::vector<int> from(static_cast<size_t>(size.cellCount()), -1);
    for (int i = 0; i < static_cast<int>(inside.size()); ++i) {
        const int src = inside[static_cast<size_t>(i)];
        // Turns an index within the rectangle into one of the grid: with a grid 10 wide and a
        // rectangle 3 wide at column 2, row 1, index 4 is its column 1, row 1, so cell 23.
        const int to = (rect.row + i / rect.columns) * size.columns + rect.column + i % rect.columns;
        from[static_cast<size_t>(to)] = (rect.row + src / rect.columns) * size.columns + rect.column + src % rect.columns;
    }
    editor.moveCells(from, rearrangementName(r));
}

} // namespace tavolin
