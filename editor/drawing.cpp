/*
 * Turns a line, a rectangle, a region or a symmetry into a set of cell indexes, then paints that
 * set through the editor. An index splits into column `i % columns` and row `i / columns`, and
 * each shape checks its cells with inGrid before it divides. The paint functions at the end read
 * the editor's current size, build a shape, widen it with withSymmetry and hand the result to one
 * paintCells call. Flips and shifts take another path: rearrangementSources lists where each cell
 * reads from, and moveCells does the copying.
 */
#include "editor/drawing.h"

#include "editor/editor.h"

#include <algorithm>
#include <cstdlib>

namespace tavolin {

namespace {

// An invalid size holds no cell, so code past this test may divide by the column count.
bool inGrid(int cell, GridSize size)
{
    return size.valid() && cell >= 0 && cell < size.cellCount();
}

void add(CellSet& cells, int column, int row, int columns)
{
    cells.set(static_cast<size_t>(row * columns + column));
}

// An invalid size gives a set of no cells, which the shapes return as it is.
CellSet cellsOf(GridSize size)
{
    return CellSet(size.valid() ? static_cast<size_t>(size.cellCount()) : 0);
}

} // namespace

CellSet lineCells(int from, int to, GridSize size)
{
    // Sized before the check, so that a bad end still returns an empty set of the grid's size.
    CellSet cells = cellsOf(size);
    if (!inGrid(from, size) || !inGrid(to, size))
        return cells;
    const int columns = size.columns;
    // Drawn from the lower index, so that a line and its reverse are the same cells.
    if (from > to)
        std::swap(from, to);
    // From (0,0) to (5,2) there are 5 steps, and the rows come out as 0, 0, 1, 1, 2, 2. From (0,0)
    // to (2,1) the middle step falls on a half and goes to row 1; walked from the other end it
    // would go to row 0, which is why the ends are put in order first.
    const int c0 = from % columns, r0 = from / columns;
    const int dc = to % columns - c0, dr = to / columns - r0;
    const int steps = std::max(std::abs(dc), std::abs(dr));
    if (steps == 0) {
        add(cells, c0, r0, columns);
        return cells;
    }
    // Along the longer axis one cell a step; across it the nearest cell,
    // a half rounded away from the start.
    auto across = [steps](int t, int d) {
        // Integer form of t * |d| / steps + 1/2. On the longer axis |d| equals steps and the
        // result is t itself, so one formula serves both axes. The sign is put back afterwards
        // because integer division rounds towards zero.
        const int offset = (2 * t * std::abs(d) + steps) / (2 * steps);
        return d < 0 ? -offset : offset;
    };
    for (int t = 0; t <= steps; ++t)
        add(cells, c0 + across(t, dc), r0 + across(t, dr), columns);
    return cells;
}

CellSet rectangleCells(int corner, int opposite, GridSize size)
{
    CellSet cells = cellsOf(size);
    if (!inGrid(corner, size) || !inGrid(opposite, size))
        return cells;
    const int columns = size.columns;
    // The corners may come in any order; the smaller and larger column and row are sorted out
    // here.
    const int left = std::min(corner % columns, opposite % columns);
    const int right = std::max(corner % columns, opposite % columns);
    const int top = std::min(corner / columns, opposite / columns);
    const int bottom = std::max(corner / columns, opposite / columns);
    // Corners are set by both loops, and a rectangle one cell wide or high sets its cells twice,
    // which a set absorbs.
    for (int c = left; c <= right; ++c) {
        add(cells, c, top, columns);
        add(cells, c, bottom, columns);
    }
    for (int r = top; r <= bottom; ++r) {
        add(cells, left, r, columns);
        add(cells, right, r, columns);
    }
    return cells;
}

CellSet regionCells(const Cells& grid, int start, GridSize size)
{
    CellSet region = cellsOf(size);
    // The walk indexes `grid` by positions worked out from `size`, so the two must agree on the
    // number of cells.
    if (!inGrid(start, size) || grid.size() != static_cast<size_t>(size.cellCount()))
        return region;
    const std::string& code = grid[static_cast<size_t>(start)].code;
    const int columns = size.columns, rows = size.rows;
    std::vector<int> pending;
    pending.reserve(grid.size()); // each cell is pushed once
    // A cell is marked when it is pushed, not when it is popped. Otherwise two neighbours could
    // both push it before its turn came, and the room reserved above would no longer be enough.
    region.set(static_cast<size_t>(start));
    pending.push_back(start);
    while (!pending.empty()) {
        const int cell = pending.back();
        pending.pop_back();
        const int c = cell % columns, r = cell / columns;
        const int neighbours[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
        for (const auto& [nc, nr] : neighbours) {
            // Column and row are tested apart: by index alone, the cell left of column 0 would be
            // the last one of the row above.
            if (nc < 0 || nc >= columns || nr < 0 || nr >= rows)
                continue;
            const int next = nr * columns + nc;
            if (region.test(static_cast<size_t>(next)) || grid[static_cast<size_t>(next)].code != code)
                continue;
            region.set(static_cast<size_t>(next));
            pending.push_back(next);
        }
    }
    return region;
}

int mirrorCell(int cell, GridSize size)
{
    if (!inGrid(cell, size))
        return cell;
    const int columns = size.columns;
    const int c = cell % columns, r = cell / columns;
    // At 12 columns, cell 14 is column 2 of row 1 and goes to column 9 of that row, cell 21.
    return r * columns + (columns - 1 - c);
}

CellSet withMirror(const CellSet& cells, GridSize size)
{
    CellSet both = cells;
    // Walks `cells` and writes to `both`, so the set being walked does not change.
    cells.forEach([&](size_t i) {
        const int cell = static_cast<int>(i);
        if (inGrid(cell, size))
            both.set(static_cast<size_t>(mirrorCell(cell, size)));
    });
    return both;
}

std::string_view symmetryName(Symmetry s)
{
    switch (s) {
    case Symmetry::Off: return "Off";
    case Symmetry::LeftRight: return "Left and right";
    case Symmetry::TopBottom: return "Top and bottom";
    case Symmetry::FourWays: return "Four ways";
    case Symmetry::Diagonal: return "Diagonal";
    case Symmetry::HalfTurn: return "Half turn";
    case Symmetry::QuarterTurn: return "Quarter turn";
    }
    return {};
}

std::string_view symmetryKey(Symmetry s)
{
    switch (s) {
    case Symmetry::Off: return "off";
    case Symmetry::LeftRight: return "left-right";
    case Symmetry::TopBottom: return "top-bottom";
    case Symmetry::FourWays: return "four-ways";
    case Symmetry::Diagonal: return "diagonal";
    case Symmetry::HalfTurn: return "half-turn";
    case Symmetry::QuarterTurn: return "quarter-turn";
    }
    return {};
}

std::optional<Symmetry> symmetryFromKey(std::string_view key)
{
    // Searches by symmetryKey, so the words are written in one place; a symmetry left out of
    // kSymmetries could not be read back.
    for (const Symmetry s : kSymmetries)
        if (symmetryKey(s) == key)
            return s;
    return std::nullopt;
}

bool symmetryFits(Symmetry s, GridSize size)
{
    if (s == Symmetry::Diagonal || s == Symmetry::QuarterTurn)
        return size.columns == size.rows;
    return true;
}

std::vector<int> symmetryImages(int cell, GridSize size, Symmetry s)
{
    std::vector<int> images{cell};
    if (!inGrid(cell, size) || !symmetryFits(s, size))
        return images;
    const int columns = size.columns, rows = size.rows;
    const int c = cell % columns, r = cell / columns;
    const int cc = columns - 1 - c, rr = rows - 1 - r; // counted from the other side
    const auto at = [&](int column, int row) {
        const int image = row * columns + column;
        // A cell on a centre line or the diagonal is its own image, and is kept once.
        if (std::find(images.begin(), images.end(), image) == images.end())
            images.push_back(image);
    };
    switch (s) {
    case Symmetry::Off: break;
    case Symmetry::LeftRight: at(cc, r); break;
    case Symmetry::TopBottom: at(c, rr); break;
    case Symmetry::FourWays: at(cc, r); at(c, rr); at(cc, rr); break;
    case Symmetry::Diagonal: at(r, c); break;
    case Symmetry::HalfTurn: at(cc, rr); break;
    // A quarter turn clockwise takes (c, r) to (n-1-r, c).
    case Symmetry::QuarterTurn: at(rr, c); at(cc, rr); at(r, cc); break;
    }
    return images;
}

CellSet withSymmetry(const CellSet& cells, GridSize size, Symmetry s)
{
    if (s == Symmetry::Off || !symmetryFits(s, size))
        return cells;
    CellSet all = cells;
    // One pass is enough: the images of an image are already among those of the first cell.
    cells.forEach([&](size_t i) {
        for (const int image : symmetryImages(static_cast<int>(i), size, s))
            all.set(static_cast<size_t>(image));
    });
    return all;
}

std::string_view rearrangementName(Rearrangement r)
{
    switch (r) {
    case Rearrangement::FlipLeftRight: return "Flip left to right";
    case Rearrangement::FlipTopBottom: return "Flip top to bottom";
    case Rearrangement::ShiftLeft: return "Shift left";
    case Rearrangement::ShiftRight: return "Shift right";
    case Rearrangement::ShiftUp: return "Shift up";
    case Rearrangement::ShiftDown: return "Shift down";
    }
    return {};
}

std::vector<int> rearrangementSources(Rearrangement r, GridSize size)
{
    if (!size.valid())
        return {};
    const int columns = size.columns, rows = size.rows;
    // Entry i is the cell that i reads from, not the one it goes to.
    std::vector<int> from(static_cast<size_t>(size.cellCount()));
    for (int i = 0; i < size.cellCount(); ++i) {
        int c = i % columns, r0 = i / columns;
        switch (r) {
        case Rearrangement::FlipLeftRight: c = columns - 1 - c; break;
        case Rearrangement::FlipTopBottom: r0 = rows - 1 - r0; break;
        // Shifting right, a cell takes what stood to its left.
        case Rearrangement::ShiftLeft: c = (c + 1) % columns; break;
        // Adds columns - 1 rather than taking 1 away, because % of a negative number is negative
        // in C++. In column 0 of 12 this gives 11, the cell that wraps round.
        case Rearrangement::ShiftRight: c = (c + columns - 1) % columns; break;
        case Rearrangement::ShiftUp: r0 = (r0 + 1) % rows; break;
        case Rearrangement::ShiftDown: r0 = (r0 + rows - 1) % rows; break;
        }
        from[static_cast<size_t>(i)] = r0 * columns + c;
    }
    return from;
}

namespace {

// The symmetry is applied to the set before painting, so a shape and its images are one edit.
void paintShape(Editor& editor, const CellSet& cells, Symmetry symmetry, std::string_view label)
{
    editor.paintCells(withSymmetry(cells, editor.gridSize(), symmetry), label);
}

} // namespace

void paintLine(Editor& editor, int from, int to, Symmetry symmetry, std::string_view label)
{
    paintShape(editor, lineCells(from, to, editor.gridSize()), symmetry, label);
}

void paintRectangle(Editor& editor, int corner, int opposite, Symmetry symmetry)
{
    paintShape(editor, rectangleCells(corner, opposite, editor.gridSize()), symmetry, "rectangle");
}

void fillRegion(Editor& editor, int cell, Symmetry symmetry)
{
    // The region is fully worked out before painting starts to change the codes it compares.
    paintShape(editor, regionCells(editor.cells(), cell, editor.gridSize()), symmetry, "fill region");
}

void rearrange(Editor& editor, Rearrangement r)
{
    editor.moveCells(rearrangementSources(r, editor.gridSize()), rearrangementName(r));
}

} // namespace tavolin
