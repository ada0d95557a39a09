#include "editor/drawing.h"

#include "editor/editor.h"

#include <algorithm>
#include <cstdlib>

namespace tavolin {

namespace {

bool inGrid(int cell)
{
    return cell >= 0 && cell < kCellCount;
}

bool validWidth(int columns)
{
    return columns > 0 && kCellCount % columns == 0;
}

void add(CellSet& cells, int column, int row, int columns)
{
    cells.set(static_cast<size_t>(row * columns + column));
}

int editorColumns(const Editor& editor)
{
    return GridLayout::columnsFor(editor.SizeMode());
}

} // namespace

CellSet lineCells(int from, int to, int columns)
{
    CellSet cells;
    if (!validWidth(columns) || !inGrid(from) || !inGrid(to))
        return cells;
    // Drawn from the lower index, so that a line and its reverse are the same cells.
    if (from > to)
        std::swap(from, to);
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
        const int offset = (2 * t * std::abs(d) + steps) / (2 * steps);
        return d < 0 ? -offset : offset;
    };
    for (int t = 0; t <= steps; ++t)
        add(cells, c0 + across(t, dc), r0 + across(t, dr), columns);
    return cells;
}

CellSet rectangleCells(int corner, int opposite, int columns)
{
    CellSet cells;
    if (!validWidth(columns) || !inGrid(corner) || !inGrid(opposite))
        return cells;
    const int left = std::min(corner % columns, opposite % columns);
    const int right = std::max(corner % columns, opposite % columns);
    const int top = std::min(corner / columns, opposite / columns);
    const int bottom = std::max(corner / columns, opposite / columns);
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

CellSet regionCells(const Cells& grid, int start, int columns)
{
    CellSet region;
    if (!validWidth(columns) || !inGrid(start))
        return region;
    const std::string& code = grid[static_cast<size_t>(start)].code;
    const int rows = rowsFor(columns);
    std::array<int, kCellCount> pending{};
    int count = 0;
    region.set(static_cast<size_t>(start));
    pending[count++] = start;
    while (count > 0) {
        const int cell = pending[--count];
        const int c = cell % columns, r = cell / columns;
        const int neighbours[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
        for (const auto& [nc, nr] : neighbours) {
            if (nc < 0 || nc >= columns || nr < 0 || nr >= rows)
                continue;
            const int next = nr * columns + nc;
            if (region.test(static_cast<size_t>(next)) || grid[static_cast<size_t>(next)].code != code)
                continue;
            region.set(static_cast<size_t>(next));
            pending[count++] = next; // each cell is pushed once, so 120 places suffice
        }
    }
    return region;
}

int mirrorCell(int cell, int columns)
{
    if (!validWidth(columns) || !inGrid(cell))
        return cell;
    const int c = cell % columns, r = cell / columns;
    return r * columns + (columns - 1 - c);
}

CellSet withMirror(const CellSet& cells, int columns)
{
    CellSet both = cells;
    for (int i = 0; i < kCellCount; ++i) {
        if (cells.test(static_cast<size_t>(i)))
            both.set(static_cast<size_t>(mirrorCell(i, columns)));
    }
    return both;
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

std::array<int, kCellCount> rearrangementSources(Rearrangement r, int columns)
{
    std::array<int, kCellCount> from{};
    const int rows = validWidth(columns) ? rowsFor(columns) : 1;
    if (!validWidth(columns))
        columns = kCellCount;
    for (int i = 0; i < kCellCount; ++i) {
        int c = i % columns, r0 = i / columns;
        switch (r) {
        case Rearrangement::FlipLeftRight: c = columns - 1 - c; break;
        case Rearrangement::FlipTopBottom: r0 = rows - 1 - r0; break;
        // Shifting right, a cell takes what stood to its left.
        case Rearrangement::ShiftLeft: c = (c + 1) % columns; break;
        case Rearrangement::ShiftRight: c = (c + columns - 1) % columns; break;
        case Rearrangement::ShiftUp: r0 = (r0 + 1) % rows; break;
        case Rearrangement::ShiftDown: r0 = (r0 + rows - 1) % rows; break;
        }
        from[static_cast<size_t>(i)] = r0 * columns + c;
    }
    return from;
}

namespace {

void paintShape(Editor& editor, CellSet cells, bool mirror, std::string_view label)
{
    if (mirror)
        cells = withMirror(cells, editorColumns(editor));
    editor.paintCells(cells, label);
}

} // namespace

void paintLine(Editor& editor, int from, int to, bool mirror, std::string_view label)
{
    paintShape(editor, lineCells(from, to, editorColumns(editor)), mirror, label);
}

void paintRectangle(Editor& editor, int corner, int opposite, bool mirror)
{
    paintShape(editor, rectangleCells(corner, opposite, editorColumns(editor)), mirror, "rectangle");
}

void fillRegion(Editor& editor, int cell, bool mirror)
{
    paintShape(editor, regionCells(editor.cells(), cell, editorColumns(editor)), mirror, "fill region");
}

void rearrange(Editor& editor, Rearrangement r)
{
    editor.moveCells(rearrangementSources(r, editorColumns(editor)), rearrangementName(r));
}

} // namespace tavolin
