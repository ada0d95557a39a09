/*
 * Draws one framed picture and turns mouse, key and menu events into BoxAction reports, sent
 * through the acted signal for the owner to interpret. A left press sets m_pressed, moves report
 * Drag while it holds, and the release clears it before reporting LeftRelease and, if over the
 * box, Click.
 */
#include "ui/picture_box.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tavolin {

PictureBox::PictureBox(int index, QWidget* parent) : QWidget(parent), m_index(index)
{
    // contentsRect leaves this margin out, so in a box 34 pixels wide the picture gets the 32
    // inside the border.
    setContentsMargins(1, 1, 1, 1); // the border
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::setPicture(const QPixmap& pixmap)
{
    // Copies of one pixmap share a cache key, so setting the same picture again costs no repaint.
    if (pixmap.cacheKey() == m_pixmap.cacheKey())
        return;
    m_pixmap = pixmap;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size; without the
    // adjustment the right and bottom edges would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect inside = contentsRect();
    if (!m_pixmap.isNull()) {
        // Keeps a picture larger than the inside from painting over the border.
        painter.setClipRect(inside);
        painter.drawPixmap(inside.topLeft(), m_pixmap);
        painter.setClipping(false);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(inside.adjusted(0, 0, -1, -1));
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        report(BoxAction::LeftPress);
    } else if (event->button() == Qt::RightButton && !(event->modifiers() & Qt::ShiftModifier)) {
        report(BoxAction::RightPress); // Shift+right click is the menu's
    }
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (m_pressed && (event->buttons() & Qt::LeftButton))
        report(BoxAction::Drag, event->globalPosition().toPoint());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool left = m_pressed && event->button() == Qt::LeftButton;
    // The position is relative to this box even when the pointer has left it, so a press here
    // released elsewhere gives LeftRelease but no Click.
    const bool click = left && rect().contains(event->position().toPoint());
    if (left)
        m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (left)
        report(BoxAction::LeftRelease);
    if (click)
        report(BoxAction::Click);
}

void PictureBox::keyPressEvent(QKeyEvent* event)
{
    // Tested before the modifier check below, which would hand Ctrl+V to the base class.
    if (event->matches(QKeySequence::Paste)) {
        report(BoxAction::Paste);
        return;
    }
    if (event->key() == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
        report(BoxAction::ContextMenu, mapToGlobal(rect().center()));
        return;
    }
    // Keys with Ctrl, Alt or Shift go to QWidget, which ignores them so that the parent can use
    // them. The keypad flag is masked out, so the keypad's arrows and Enter still work.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left: report(BoxAction::Arrow, {}, -1, 0); break;
    case Qt::Key_Right: report(BoxAction::Arrow, {}, 1, 0); break;
    case Qt::Key_Up: report(BoxAction::Arrow, {}, 0, -1); break;
    case Qt::Key_Down: report(BoxAction::Arrow, {}, 0, 1); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: report(BoxAction::Activate); break;
    default: QWidget::keyPressEvent(event); return;
    }
}

void PictureBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu comes with the menu key (Shift+F10 above) or Shift+right
    // click; a plain right click is a RightPress and nothing more.
    if (event->reason() == QContextMenuEvent::Mouse) {
        if (event->modifiers() & Qt::ShiftModifier)
            report(BoxAction::ContextMenu, event->globalPos());
        // The event stays accepted, so a plain right click does not ask the parent for a menu
        // either.
        return;
    }
    // From the keyboard the pointer may be anywhere, so the menu is placed at the box's centre.
    report(BoxAction::ContextMenu, mapToGlobal(rect().center()));
}

void PictureBox::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void PictureBox::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace tavolin
