#include "ui/window/window_sizing.h"

#include "editor/grid_layout.h"
#include "ui/grid/grid_widget.h"
#include "ui/common/twips.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tavolin {

namespace {

// Where the grid and the output box stand, in pixels, from the window as it
// is designed: the grid's top left, the output box's height, the gaps.
struct WindowPlan {
    QPoint gridTop;
    int outputHeight;
    int gapAboveOutput = 6;
    int bottomMargin;
    int rightMargin;
    QSize classicRoom; // the room of the 12 by 10 grid, the least the grid gets

    WindowPlan()
    {
        const GridLayout design = GridLayout::design();
        gridTop = QPoint(twipsToPixels(design.cells[0].left), twipsToPixels(design.cells[0].top));
        const int outputTop = twipsToPixels(design.outputBox.top);
        outputHeight = twipsToPixels(design.outputBox.height);
        bottomMargin = twipsToPixels(kClientHeightTwips) - outputTop - outputHeight;
        rightMargin = twipsToPixels(kOutputBoxGap - kFrameTwips);
        classicRoom = QSize(12 * kActualCellSide, outputTop - gapAboveOutput - gridTop.y());
    }
    int below() const { return gapAboveOutput + outputHeight + bottomMargin; }
};

const WindowPlan& plan()
{
    static const WindowPlan p;
    return p;
}

} // namespace

QSize WindowSizing::naturalSize() const
{
    // The grid at actual size, and never less room than the classic grid
    // has; at 12 by 10 and at 15 by 8 that is the window as designed. No
    // larger than the screen leaves room for.
    const WindowPlan& p = plan();
    const GridShape shape = m_grid.shape();
    const QSize room = QSize(shape.columns, shape.rows) * kActualCellSide;
    QSize size(p.gridTop.x() + std::max(room.width(), p.classicRoom.width()) + p.rightMargin,
               menuBarHeight() + p.gridTop.y() + std::max(room.height(), p.classicRoom.height()) + p.below());
    if (const QScreen* shown = m_window.screen()) {
        const QSize frame = m_window.isVisible() ? m_window.frameGeometry().size() - m_window.size() : QSize();
        size = size.boundedTo(shown->availableSize() - frame);
    }
    return size;
}

void WindowSizing::gridSizeChanged()
{
    QWidget& w = m_window;
    // A window the user has not resized takes the size made for its grid.
    const QSize natural = naturalSize();
    const QSize least(plan().gridTop.x() + 6 * kActualCellSide + plan().rightMargin,
                      menuBarHeight() + twipsToPixels(kClientHeightTwips));
    w.setMinimumSize(least.boundedTo(natural));
    if (m_naturalSize.isEmpty() || (w.size() == m_naturalSize && !(w.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))) {
        const QSize frame = w.frameGeometry().size() - w.size();
        w.resize(natural);
        // A window grown for a larger grid moves as far as it must to stay on its screen.
        if (w.isVisible() && w.screen()) {
            const QRect room = w.screen()->availableGeometry();
            QRect placed(w.frameGeometry().topLeft(), natural + frame);
            if (placed.right() > room.right())
                placed.moveRight(room.right());
            if (placed.bottom() > room.bottom())
                placed.moveBottom(room.bottom());
            placed.moveTopLeft(QPoint(std::max(placed.left(), room.left()), std::max(placed.top(), room.top())));
            if (placed.topLeft() != w.frameGeometry().topLeft())
                w.move(placed.topLeft());
        }
    }
    m_naturalSize = natural;
    placeGridAndOutput();
}

int WindowSizing::menuBarHeight() const
{
    return m_menuBar.isHidden() ? 0 : m_menuBar.sizeHint().height();
}

void WindowSizing::menuBarChanged()
{
    if (m_naturalSize.isEmpty())
        return;
    const QSize before = m_naturalSize;
    const QSize natural = naturalSize();
    QWidget& w = m_window;
    w.setMinimumSize(0, 0); // gridSizeChanged sets the least size again
    if (!(w.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && w.size() != before)
        // A window the user resized keeps its area below the bar.
        w.resize(w.width(), w.height() + natural.height() - before.height());
    gridSizeChanged();
}

void WindowSizing::placeGridAndOutput()
{
    // The output box keeps its height and its distance from the window's
    // bottom and widens with the window; the grid's area takes the rest, and
    // the grid scrolls in whatever room it has. At the size made for the
    // grid, that is where the layout puts them.
    const WindowPlan& p = plan();
    const int bar = menuBarHeight();
    if (bar)
        m_menuBar.setGeometry(0, 0, m_window.width(), bar);
    m_client.setGeometry(0, bar, m_window.width(), m_window.height() - bar);
    const int width = std::max(m_client.width() - p.gridTop.x() - p.rightMargin, 1);
    const int outputTop = m_client.height() - p.bottomMargin - p.outputHeight;
    m_output.setGeometry(p.gridTop.x(), outputTop, width, p.outputHeight);
    m_area.setGeometry(p.gridTop.x(), p.gridTop.y(), width,
                          std::max(outputTop - p.gapAboveOutput - p.gridTop.y(), 1));
}

void WindowSizing::windowResized()
{
    if (!m_naturalSize.isEmpty())
        placeGridAndOutput();
}

} // namespace tavolin
