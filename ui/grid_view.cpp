/*
 * Draws the grid through the window's own picture boxes and finds which box lies under a point.
 * The editor stays the source of the pictures: showCells copies them to the boxes, while
 * showPreview lays the current picture over some cells without touching the editor. The mirror
 * axis is a thin widget placed from the boxes' geometry.
 */
#include "ui/grid_view.h"

#include "ui/picture_box.h"

namespace tavolin {

GridView::GridView(QWidget* window, const std::array<PictureBox*, kCellCount>& picVAL, const Editor& editor)
    : m_window(window), picVAL(picVAL), m_editor(&editor)
{
    // The axis line lies over the grid boxes and lets the pointer through to them.
    m_mirrorAxis = new QWidget(window);
    m_mirrorAxis->setObjectName(QStringLiteral("mirrorAxis"));
    m_mirrorAxis->setAccessibleName(QStringLiteral("Mirror axis"));
    // childAt passes over such a widget, so cellAt still finds the box beneath the line.
    m_mirrorAxis->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_mirrorAxis->setAutoFillBackground(true);
    m_mirrorAxis->setBackgroundRole(QPalette::Highlight);
    m_mirrorAxis->hide();
}

void GridView::showCells(const CellSet& cells)
{
    for (int i = 0; i < kCellCount; ++i) {
        if (cells.test(static_cast<size_t>(i)))
            picVAL[static_cast<size_t>(i)]->setPicture(m_editor->cell(i).picture);
    }
}

void GridView::showPreview(const CellSet& changed, const CellSet& shown)
{
    // A changed cell that is not shown gets the editor's picture back, which wipes what an earlier
    // preview left there.
    for (int i = 0; i < kCellCount; ++i) {
        if (changed.test(static_cast<size_t>(i)))
            picVAL[static_cast<size_t>(i)]->setPicture(shown.test(static_cast<size_t>(i)) ? m_editor->currentPicture()
                                                                                          : m_editor->cell(i).picture);
    }
}

void GridView::showChatBackground(const QColor& background)
{
    for (PictureBox* box : picVAL)
        box->setBackground(background);
}

void GridView::placeMirrorAxis(bool shown)
{
    const int columns = GridLayout::columnsFor(m_editor->SizeMode());
    const QRect first = picVAL[0]->geometry();
    const QRect last = picVAL[kCellCount - 1]->geometry();
    // Two pixels wide, on the boundary between the middle columns, or down
    // the middle of the middle column at an odd width.
    const QRect rowEnd = picVAL[static_cast<size_t>(columns - 1)]->geometry();
    // QRect's right() is the last pixel, so one 1 gives the edge and the other rounds up. Boxes
    // from 10 to 449 give 230, and the line covers pixels 229 and 230.
    const int centre = (first.left() + rowEnd.right() + 1 + 1) / 2;
    m_mirrorAxis->setGeometry(centre - 1, first.top(), 2, last.bottom() + 1 - first.top());
    m_mirrorAxis->setVisible(shown);
    m_mirrorAxis->raise();
}

int GridView::cellAt(const QPoint& position) const
{
    auto* box = qobject_cast<PictureBox*>(m_window->childAt(position));
    // The pointer test turns away a picture box that has an index but is not the grid's box of
    // that index.
    if (!box || box->index() < 0 || box != picVAL[static_cast<size_t>(box->index())])
        return -1;
    return box->index();
}

} // namespace tavolin
