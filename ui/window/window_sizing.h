#pragma once

#include <QSize>

class QWidget;

namespace tavolin {

class GridArea;
class GridWidget;

// The window's size for its grid and the places of the menu bar, the area
// below it, and the grid's area and the output box in that area. The window takes the size made for its grid whenever the
// grid's size changes, unless the user has resized it (or maximized it); the
// grid's area and the output box follow every size the window is given.
class WindowSizing {
public:
    // `client` is the area below `menuBar` that holds the controls.
    WindowSizing(QWidget& window, QWidget& menuBar, QWidget& client, GridWidget& grid, GridArea& area,
                 QWidget& output)
        : m_window(window), m_menuBar(menuBar), m_client(client), m_grid(grid), m_area(area), m_output(output)
    {
    }

    // The window's size at the grid's present size and actual zoom: the
    // specified geometry at the two specified sizes, below the menu bar.
    QSize naturalSize() const;
    // The menu bar was shown or hidden: the area below it keeps its size.
    void menuBarChanged();
    // The grid's size changed (and at the Load event): the window's least
    // size, its size and place, the grid's area and the output box.
    void gridSizeChanged();
    // The window was resized.
    void windowResized();

private:
    // The menu bar, the area below it, the grid's area and the output box,
    // placed for the window's size.
    void placeGridAndOutput();
    int menuBarHeight() const;

    QWidget& m_window;
    QWidget& m_menuBar;
    QWidget& m_client;
    GridWidget& m_grid;
    GridArea& m_area;
    QWidget& m_output;
    QSize m_naturalSize; // the size the window was last given for its grid, empty before
};

} // namespace tavolin
