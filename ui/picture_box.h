#pragma once

#include <QFrame>
#include <QPixmap>

namespace tavolin {

// A picture box: a single-line border, the system window colour behind, and
// its picture drawn unscaled from the top-left corner of the inside. With the
// keyboard focus it shows a dotted focus mark inside its border.
//
// It reports what the user does and leaves the meaning to its owner: a click
// (press and release over it), a left press and the moves that follow with the
// button held, a right press, the arrow keys, Space or Enter, and paste.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    PictureBox(int index, QWidget* parent = nullptr);

    int index() const { return m_index; }
    void setPicture(const QPixmap& pixmap);
    const QPixmap& picture() const { return m_pixmap; }

signals:
    void clicked(int index);
    void leftPressed(int index);
    // The pointer moved while the left button pressed on this box is held.
    void dragged(const QPoint& globalPosition);
    void leftReleased(int index);
    void rightPressed(int index);
    void activated(int index);                 // Space or Enter
    void arrowPressed(int index, int dx, int dy);
    void pasteRequested(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_index;
    QPixmap m_pixmap;
    bool m_pressed = false;
};

} // namespace tavolin
