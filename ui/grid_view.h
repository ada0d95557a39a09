#pragma once

// The grid as the window shows it: the grid boxes' pictures and the previews
// of the shapes under way, the mirror axis over them, and which box lies
// under a point. Everything that draws the grid is here, so that one widget
// painting its cells can take the boxes' place.

#include "editor/editor.h"

#include <QColor>
#include <QPoint>
#include <QWidget>

#include <array>

namespace tavolin {

class PictureBox;

class GridView {
public:
    // `picVAL` are the window's grid boxes; the axis line is made over them.
    GridView(QWidget* window, const std::array<PictureBox*, kCellCount>& picVAL, const Editor& editor);

    // The pictures of `cells` as the editor holds them.
    void showCells(const CellSet& cells);
    // Of the `changed` cells, those `shown` with the current picture (a
    // shape under way), the others as they are.
    void showPreview(const CellSet& changed, const CellSet& shown);
    // The chat's background behind the cells' pictures.
    void showChatBackground(const QColor& background);
    // The axis line down the grid's vertical centre, `shown` or hidden.
    void placeMirrorAxis(bool shown);
    QWidget* mirrorAxis() const { return m_mirrorAxis; }
    // The grid box at `position` in the window, or -1 off the grid.
    int cellAt(const QPoint& position) const;

private:
    QWidget* m_window;
    const std::array<PictureBox*, kCellCount>& picVAL;
    const Editor* m_editor;
    QWidget* m_mirrorAxis = nullptr;
};

} // namespace tavolin
