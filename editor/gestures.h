#pragma once

#include "editor/cell.h"
#include "editor/drawing.h"
#include "editor/editor.h"

#include <optional>

namespace tavolin {

// What the drawing gestures see of the window that shows them.
class GestureView {
public:
    virtual ~GestureView() = default;
    // The cells in `changed` show, without being painted, the current
    // picture when they are in `shown`, the grid's own picture when not.
    virtual void previewChanged(const CellSet& changed, const CellSet& shown) = 0;
    // A line or rectangle is being dragged (Escape cancels it), or no longer.
    virtual void shapeUnderway(bool underway) = 0;
};

// The drawing tools' gestures on the grid, from a press to its release: a
// stroke paints every box the pointer passes over; with Shift a line, with
// Ctrl and Shift a rectangle outline is shown as the pointer moves and
// painted on release; Ctrl alone fills the region pressed on. Each gesture
// is one undo step; with a symmetry each also paints the images of what it
// paints (mirror painting is Symmetry::LeftRight). Cells are the grid's indices; the
// window turns pointer positions into them.
class DrawingGestures {
public:
    DrawingGestures(Editor& editor, GestureView& view) : m_editor(editor), m_view(view) {}

    Symmetry symmetry() const { return m_symmetry; }
    void setSymmetry(Symmetry s) { m_symmetry = s; }
    bool mirror() const { return m_symmetry == Symmetry::LeftRight; }
    void setMirror(bool on) { m_symmetry = on ? Symmetry::LeftRight : Symmetry::Off; }
    // A gesture is under way (from its press to its release).
    bool busy() const { return m_drag != Drag::None; }

    // A left press on `cell`, with the keys held.
    void press(int cell, bool shift, bool ctrl);
    // The pointer is over `cell` now (-1: off the grid).
    void dragTo(int cell);
    void release();
    // Escape during a line or rectangle: nothing is painted. The button is
    // still down; its release finds no gesture.
    void cancel();
    // The gesture ends with the command that failed under it: what it
    // painted is undone, nothing is shown any longer.
    void abandon() noexcept;

    // One box painted from the keyboard, and a region filled.
    void paint(int cell);
    void fillRegion(int cell);

private:
    enum class Drag { None, Stroke, Line, Rectangle };
    CellSet shapeCells() const; // the line or rectangle being dragged
    void preview(const CellSet& cells);

    Editor& m_editor;
    GestureView& m_view;
    Symmetry m_symmetry = Symmetry::Off;
    Drag m_drag = Drag::None;
    int m_from = -1; // the cell pressed on
    int m_cell = -1; // the cell the pointer was over last
    CellSet m_preview;
    std::optional<Editor::Edit> m_stroke;
};

} // namespace tavolin
