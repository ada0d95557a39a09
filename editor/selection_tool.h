#pragma once

#include "editor/selection.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavolin {

class Editor;

// What the selection shows of itself in the window.
class SelectionView {
public:
    virtual ~SelectionView() = default;
    // The outline of the selection (none when nothing is selected), and
    // whether it is a floating one, not yet put down.
    virtual void selectionShown(const std::optional<CellRect>& rect, bool floating) = 0;
    // The cells a floating selection shows over (with its pictures): those
    // it covers now; every other cell shows the grid's own picture again.
    virtual void floatingShown(const std::vector<std::pair<int, Picture>>& cells) = 0;
};

// The rectangular selection on the grid and its commands. With the
// selection tool on, a drag selects, and a drag that starts inside the
// selection moves its cells; the keys extend it (Shift+arrows) and move it
// (Ctrl+arrows). Its cells are copied, cut, deleted, flipped and shifted.
// Pasted cells (and a text) float over the grid as a selection not yet put
// down: moved by the arrows, put down with a click (its top left at the
// cell clicked) or Enter, dropped with Escape. Every change of the grid is
// one undo step. Cells are the grid's indices.
class SelectionTool {
public:
    SelectionTool(Editor& editor, SelectionView& view) : m_editor(editor), m_view(view) {}

    bool toolOn() const { return m_tool; }
    void setTool(bool on) { m_tool = on; }
    const std::optional<CellRect>& rect() const { return m_rect; }
    bool floating() const { return m_floating.has_value(); }
    // A press of the pointer is the selection's to take (the tool is on, or
    // a selection floats), or a gesture under way is.
    bool takesPress() const { return m_tool || floating(); }
    bool busy() const { return m_drag != Drag::None; }

    void select(CellRect rect);
    void selectAll();
    // Nothing selected (a floating selection is dropped).
    void deselect();
    // The grid changed size: the selection is cut to it, a floating one
    // dropped.
    void gridResized();

    // A left press on `cell`, the pointer over `cell` now (-1 off the
    // grid), and the release.
    void press(int cell);
    void dragTo(int cell);
    void release();

    // Shift+arrows from the focused cell `from` to `to`: the selection then
    // spans from where it was begun (`from` when nothing was selected) to `to`.
    void extend(int from, int to);
    // Ctrl+arrows: the selected cells (or the floating ones) move by (dx,
    // dy), kept inside the grid.
    void moveBy(int dx, int dy);

    // The selected cells; empty when nothing is selected.
    CellBlock copy() const;
    // Cut: the cells blank after copying them; Delete: blank. One step each.
    CellBlock cut();
    void deleteCells();
    // A flip or shift of the selected cells only.
    void rearrange(Rearrangement r);

    // Cells put over the grid with their top left at `cell`, floating until
    // placed (`label` names the step; `symmetry` puts the images too).
    void startFloating(CellBlock block, int cell, std::string label = "paste", Symmetry symmetry = Symmetry::Off);
    // Puts the floating cells down where they are: one step.
    void place();
    // Escape: a floating selection is dropped, else the selection given up.
    void cancel();

private:
    enum class Drag { None, Select, Move };
    void show();
    void showFloating();

    Editor& m_editor;
    SelectionView& m_view;
    bool m_tool = false;
    std::optional<CellRect> m_rect;
    int m_anchor = -1; // the cell a selection by keys or by drag began at
    Drag m_drag = Drag::None;
    int m_pressed = -1;
    CellRect m_moving; // where a dragged selection is shown
    struct Floating {
        CellBlock block;
        int column, row;
        std::string label;
        Symmetry symmetry;
    };
    std::optional<Floating> m_floating;
    std::vector<int> m_floatShown;
};

} // namespace tavolin
