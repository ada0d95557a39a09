/*
 * Turns a press, the moves after it and the release into painting on the editor. A stroke paints
 * at once, inside one edit held open until release; a line or rectangle goes to the view as a
 * preview and reaches the grid on release. The drag kind set by the press steers the later calls.
 */
#include "editor/gestures.h"

#include "editor/drawing.h"

#include <utility>

namespace tavolin {

void DrawingGestures::press(int cell, bool shift, bool ctrl)
{
    // A second press during a gesture is ignored, so the open stroke or shape keeps its start.
    if (m_drag != Drag::None)
        return;
    if (ctrl && !shift) {
        fillRegion(cell);
        return;
    }
    m_from = m_cell = cell;
    if (shift) {
        m_drag = ctrl ? Drag::Rectangle : Drag::Line;
        m_view.shapeUnderway(true);
        preview(shapeCells());
        return;
    }
    m_drag = Drag::Stroke;
    // This edit outlives the call: later paintLine changes join it until release or abandon resets
    // it.
    m_stroke.emplace(m_editor, "stroke", Editor::Mode::Live);
    paintLine(m_editor, cell, cell, m_symmetry);
}

void DrawingGestures::dragTo(int cell)
{
    // Off the grid m_cell stays put, so a stroke over 5, -1, 8 paints from 5 to 8.
    if (m_drag == Drag::None || cell < 0 || cell == m_cell)
        return;
    // A stroke paints the whole way from the box the pointer was over last,
    // however far the pointer moved since.
    const int from = std::exchange(m_cell, cell);
    if (m_drag == Drag::Stroke)
        paintLine(m_editor, from, cell, m_symmetry);
    else
        preview(shapeCells());
}

void DrawingGestures::release()
{
    const Drag drag = std::exchange(m_drag, Drag::None);
    m_stroke.reset();
    if (drag != Drag::Line && drag != Drag::Rectangle)
        return;
    m_view.shapeUnderway(false);
    preview(CellSet());
    if (drag == Drag::Line)
        paintLine(m_editor, m_from, m_cell, m_symmetry, "line");
    else
        paintRectangle(m_editor, m_from, m_cell, m_symmetry);
}

void DrawingGestures::cancel()
{
    if (m_drag != Drag::Line && m_drag != Drag::Rectangle)
        return;
    m_drag = Drag::None;
    m_view.shapeUnderway(false);
    preview(CellSet());
}

void DrawingGestures::abandon() noexcept
{
    // Marked before the reset, which ends the edit and would otherwise keep the painted cells.
    if (m_stroke)
        m_stroke->abandon();
    m_stroke.reset();
    const bool shape = m_drag == Drag::Line || m_drag == Drag::Rectangle;
    m_drag = Drag::None;
    try {
        if (shape)
            m_view.shapeUnderway(false);
        preview(CellSet());
    } catch (...) {
        // The boxes show the grid again with the next change they hear of.
    }
}

void DrawingGestures::paint(int cell)
{
    paintLine(m_editor, cell, cell, m_symmetry);
}

void DrawingGestures::fillRegion(int cell)
{
    tavolin::fillRegion(m_editor, cell, m_symmetry);
}

CellSet DrawingGestures::shapeCells() const
{
    const GridSize size = m_editor.gridSize();
    const CellSet cells =
        m_drag == Drag::Rectangle ? rectangleCells(m_from, m_cell, size) : lineCells(m_from, m_cell, size);
    return withSymmetry(cells, size, m_symmetry);
}

void DrawingGestures::preview(const CellSet& cells)
{
    // The symmetric difference: going from {1, 2} to {2, 3} reports {1, 3}.
    const CellSet changed = cells ^ m_preview;
    m_preview = cells;
    if (changed.any())
        m_view.previewChanged(changed, cells);
}

} // namespace tavolin
