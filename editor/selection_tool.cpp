/*
 * Holds a rectangular selection, a pointer gesture and a block of cells floating over the grid,
 * and tells the SelectionView when they change. press() picks the gesture, dragTo() follows it by
 * m_drag and release() ends it. startFloating() and place() begin and finish the life of a
 * floating block, which goes before m_rect in press(), moveBy() and show(). Members are changed
 * first and show() and showFloating() called after, as both report what the members hold at that
 * moment.
 */
#include "editor/selection_tool.h"

#include "editor/editor.h"

#include <algorithm>

namespace tavolin {

void SelectionTool::select(CellRect rect)
{
    // Cut to the grid first, so a rectangle wholly outside it becomes no selection rather than an
    // empty one.
    rect = rect.within(m_editor.gridSize());
    if (rect.empty())
        m_rect.reset();
    else
        m_rect = rect;
    show();
}

void SelectionTool::selectAll()
{
    m_anchor = 0;
    select(CellRect::all(m_editor.gridSize()));
}

void SelectionTool::deselect()
{
    m_floating.reset();
    m_rect.reset();
    m_anchor = -1;
    m_drag = Drag::None;
    showFloating();
    show();
}

void SelectionTool::gridResized()
{
    // Dropped before select(), whose show() would otherwise outline the floating block.
    m_floating.reset();
    m_drag = Drag::None;
    if (m_rect)
        select(*m_rect);
    showFloating();
    show();
}

void SelectionTool::press(int cell)
{
    const GridSize size = m_editor.gridSize();
    if (cell < 0 || cell >= size.cellCount() || m_drag != Drag::None)
        return;
    const int c = cell % size.columns, r = cell / size.columns;
    // Looked at before m_tool, so a click puts a floating block down even with the tool off.
    if (m_floating) {
        m_floating->column = c;
        m_floating->row = r;
        place();
        return;
    }
    if (!m_tool)
        return;
    m_pressed = cell;
    if (m_rect && m_rect->contains(c, r)) {
        m_drag = Drag::Move;
        // Starts where the selection is, so a release without a drag moves by nothing.
        m_moving = *m_rect;
        return;
    }
    m_drag = Drag::Select;
    m_anchor = cell;
    select(CellRect::spanning(cell, cell, size));
}

void SelectionTool::dragTo(int cell)
{
    const GridSize size = m_editor.gridSize();
    if (m_drag == Drag::None || cell < 0 || cell >= size.cellCount())
        return;
    if (m_drag == Drag::Select) {
        select(CellRect::spanning(m_anchor, cell, size));
        return;
    }
    // The offset from the pressed cell: with 10 columns, from 23 to 41 gives dx 1 - 3 = -2 and dy
    // 4 - 2 = 2. Only the outline follows it; the cells move in release().
    int dx = cell % size.columns - m_pressed % size.columns, dy = cell / size.columns - m_pressed / size.columns;
    keepInside(*m_rect, size, dx, dy);
    m_moving = {m_rect->column + dx, m_rect->row + dy, m_rect->columns, m_rect->rows};
    m_view.selectionShown(m_moving, false);
}

void SelectionTool::release()
{
    const Drag drag = std::exchange(m_drag, Drag::None);
    if (drag != Drag::Move || !m_rect)
        return;
    m_rect = moveCells(m_editor, *m_rect, m_moving.column - m_rect->column, m_moving.row - m_rect->row);
    show();
}

void SelectionTool::extend(int from, int to)
{
    const GridSize size = m_editor.gridSize();
    // The anchor outlasts a call, so repeated steps grow or shrink one span. `from` replaces it
    // when nothing is selected, after moveBy() has set it to -1, or when it lies past the grid's
    // end.
    if (!m_rect || m_anchor < 0 || m_anchor >= size.cellCount())
        m_anchor = from;
    select(CellRect::spanning(m_anchor, to, size));
}

void SelectionTool::moveBy(int dx, int dy)
{
    if (m_floating) {
        m_floating->column += dx;
        m_floating->row += dy;
        showFloating();
        show();
        return;
    }
    if (!m_rect)
        return;
    m_rect = moveCells(m_editor, *m_rect, dx, dy);
    m_anchor = -1;
    show();
}

CellBlock SelectionTool::copy() const
{
    return m_rect ? copyBlock(m_editor, *m_rect) : CellBlock{};
}

CellBlock SelectionTool::cut()
{
    CellBlock block = copy();
    if (m_rect)
        clearCells(m_editor, *m_rect, "cut");
    return block;
}

void SelectionTool::deleteCells()
{
    if (m_rect)
        clearCells(m_editor, *m_rect);
}

void SelectionTool::rearrange(Rearrangement r)
{
    // Qualified because the member's own name hides the free function.
    if (m_rect)
        tavolin::rearrange(m_editor, r, *m_rect);
}

void SelectionTool::startFloating(CellBlock block, int cell, std::string label, Symmetry symmetry)
{
    const GridSize size = m_editor.gridSize();
    if (block.empty() || cell < 0 || cell >= size.cellCount())
        return;
    m_drag = Drag::None;
    // Pictures for the codes that came without (a paste from another window).
    for (GridCell& c : block.cells) {
        if (c.picture)
            continue;
        if (const PaletteEntry* e = m_editor.palette().find(c.code))
            c.picture = e->picture;
        else if (m_editor.codePictures())
            c.picture = m_editor.codePictures()->pictureOf(c.code);
    }
    // m_rect stays as it was under the floating block, so cancel() can show it again.
    m_floating = Floating{std::move(block), cell % size.columns, cell / size.columns, std::move(label), symmetry};
    showFloating();
    show();
}

void SelectionTool::place()
{
    if (!m_floating)
        return;
    const Floating f = std::move(*m_floating);
    // Emptied before select(), since show() prefers a floating block to m_rect.
    m_floating.reset();
    showFloating();
    putBlock(m_editor, f.block, f.column, f.row, f.label, f.symmetry);
    // What was put down is the selection now.
    select(CellRect{f.column, f.row, f.block.columns, f.block.rows});
}

void SelectionTool::cancel()
{
    if (m_floating) {
        m_floating.reset();
        showFloating();
        show();
        return;
    }
    deselect();
}

void SelectionTool::show()
{
    if (m_floating)
        m_view.selectionShown(CellRect{m_floating->column, m_floating->row, m_floating->block.columns,
                                       m_floating->block.rows},
                              true);
    else
        m_view.selectionShown(m_rect, false);
}

void SelectionTool::showFloating()
{
    std::vector<std::pair<int, Picture>> cells;
    if (m_floating) {
        const GridSize size = m_editor.gridSize();
        const CellBlock& b = m_floating->block;
        for (int r = 0; r < b.rows; ++r) {
            for (int c = 0; c < b.columns; ++c) {
                const int gc = m_floating->column + c, gr = m_floating->row + r;
                // The column test keeps cells from wrapping: in a grid of 10 columns, a block at
                // column 9, row 2 has its second cell at column 10, whose index 30 would be the
                // first of row 3.
                if (b.has(c, r) && gc >= 0 && gr >= 0 && gc < size.columns && gr < size.rows)
                    cells.emplace_back(gr * size.columns + gc, b.at(c, r).picture);
            }
        }
    }
    // An empty list still goes out when cells were showing, as that clears them from the view.
    if (cells.empty() && m_floatShown.empty())
        return;
    m_floatShown.clear();
    for (const auto& [cell, picture] : cells)
        m_floatShown.push_back(cell);
    m_view.floatingShown(cells);
}

} // namespace tavolin
