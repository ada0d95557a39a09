#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

namespace tavolin {

// What the user did to a picture box. A window holds about 170 boxes, so each
// reports everything through one signal, one connection per box.
struct BoxAction {
    enum Kind {
        Click,        // press and release of the left button over the box
        LeftPress,    // starts a stroke
        Drag,         // the pointer moved while the left button pressed here is held
        LeftRelease,  // ends the stroke, over the box or not
        RightPress,   // a right press without Shift
        Activate,     // Space or Enter
        Arrow,        // an arrow key: step by (dx, dy)
        Paste,
        ContextMenu,  // menu key, Shift+F10 or Shift+right click; at globalPosition
    };
    Kind kind;
    int index;
    QPoint globalPosition{}; // Drag, ContextMenu
    int dx = 0;              // Arrow
    int dy = 0;
};

// A picture box: a single-line border, the system window colour behind, and
// its picture drawn unscaled from the top-left corner of the inside. With the
// keyboard focus it shows a dotted focus mark inside its border.
//
// It reports what the user does and leaves the meaning to its owner.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(int index, QWidget* parent = nullptr);

    int index() const { return m_index; }
    void setPicture(const QPixmap& pixmap);
    const QPixmap& picture() const { return m_pixmap; }

signals:
    void acted(const tavolin::BoxAction& action);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void report(BoxAction::Kind kind, QPoint globalPosition = {}, int dx = 0, int dy = 0)
    {
        emit acted(BoxAction{kind, m_index, globalPosition, dx, dy});
    }

    int m_index;
    QPixmap m_pixmap;
    bool m_pressed = false;
};

} // namespace tavolin
