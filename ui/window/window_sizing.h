#pragma once

#include <QSize>

class QWidget;

namespace tavolin {

class GridArea;
class GridWidget;

// The window's size for its grid and the places of the grid's area and the
// output box in it. The window takes the size made for its grid whenever the
// grid's size changes, unless the user has resized it (or maximized it); the
// grid's area and the output box follow every size the window is given.
class WindowSizing {
public:
    WindowSizing(QWidget& window, GridWidget& grid, GridArea& area, QWidget& output)
        : m_window(window), m_grid(grid), m_area(area), m_output(output)
    {
    }

    // The window's size at the grid's present size and actual zoom: the
    // specified geometry at the two specified sizes.
    QSize naturalSize() const;
    // The grid's size changed (and at the Load event): the window's least
    // size, its size and place, the grid's area and the output box.
    void gridSizeChanged();
    // The window was resized.
    void windowResized();

private:
    // The grid's area and the output box, placed for the window's size.
    void placeGridAndOutput();

    QWidget& m_window;
    GridWidget& m_grid;
    GridArea& m_area;
    QWidget& m_output;
    QSize m_naturalSize; // the size the window was last given for its grid, empty before
};

} // namespace tavolin
