#include "ui/picture_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tavolin {

PictureBox::PictureBox(int index, QWidget* parent) : QFrame(parent), m_index(index)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::setPicture(const QPixmap& pixmap)
{
    if (pixmap.cacheKey() == m_pixmap.cacheKey())
        return;
    m_pixmap = pixmap;
    update();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    if (!m_pixmap.isNull()) {
        painter.save();
        painter.setClipRect(inside);
        painter.drawPixmap(inside.topLeft(), m_pixmap);
        painter.restore();
    }
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::Highlight), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(inside.adjusted(0, 0, -1, -1));
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        emit leftPressed(m_index);
    } else if (event->button() == Qt::RightButton) {
        emit rightPressed(m_index);
    }
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    QFrame::mouseMoveEvent(event);
    if (m_pressed && (event->buttons() & Qt::LeftButton))
        emit dragged(event->globalPosition().toPoint());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool left = m_pressed && event->button() == Qt::LeftButton;
    const bool click = left && rect().contains(event->position().toPoint());
    if (left)
        m_pressed = false;
    QFrame::mouseReleaseEvent(event);
    if (left)
        emit leftReleased(m_index);
    if (click)
        emit clicked(m_index);
}

void PictureBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        emit pasteRequested(m_index);
        return;
    }
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QFrame::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left: emit arrowPressed(m_index, -1, 0); break;
    case Qt::Key_Right: emit arrowPressed(m_index, 1, 0); break;
    case Qt::Key_Up: emit arrowPressed(m_index, 0, -1); break;
    case Qt::Key_Down: emit arrowPressed(m_index, 0, 1); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: emit activated(m_index); break;
    default: QFrame::keyPressEvent(event); return;
    }
}

void PictureBox::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    update();
}

void PictureBox::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    update();
}

} // namespace tavolin
