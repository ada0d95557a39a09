#pragma once

#include "editor/picture.h"

#include <QAccessible>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <optional>

class QPainter;

namespace tavolin {

// What the user did to a picture box or a cell of the grid. The palette holds
// 48 boxes and the grid any number of cells, so each box, and the grid for
// all its cells, reports everything through one signal.
struct BoxAction {
    enum Kind {
        Click,        // press and release of the left button over the box
        LeftPress,    // starts a stroke, or with modifiers a fill, line or rectangle
        Drag,         // the pointer moved while the left button pressed here is held
        LeftRelease,  // ends the stroke, over the box or not
        RightPress,   // a right press without Shift
        Activate,     // Space or Enter
        FillRegion,   // Ctrl+Space
        Arrow,        // an arrow key: step by (dx, dy), with the modifiers held (Shift or Ctrl)
        Delete,       // the Delete key
        Cancel,       // Escape (unless a line or rectangle under way takes it)
        Paste,
        ContextMenu,  // menu key, Shift+F10 or Shift+right click; at globalPosition
    };
    Kind kind;
    int index;
    QPoint globalPosition{}; // Drag, ContextMenu
    int dx = 0;              // Arrow
    int dy = 0;
    Qt::KeyboardModifiers modifiers{}; // LeftPress, Arrow
};

// How a picture box looks, for whatever paints one: `box` filled with
// `background`, a single-line `border`, `picture` drawn unscaled from the
// top-left corner of the inside and clipped to it, and with a valid `ring`
// colour the focus ring, two pixels wide inside the border.
void paintBox(QPainter& painter, const QRect& box, const QColor& background, const QColor& border,
              const QPixmap& picture, const QColor& ring);
// The border's colour for a window-text colour `text` over `background`.
QColor boxBorder(const QColor& text, const QColor& background);

// A picture box: a single-line border, a light background whatever the
// theme (the pictures are made over white, as a chat shows them), and its
// picture drawn unscaled from the top-left corner of the inside; on a screen
// of high density, the picture's double-size version in the same room. With
// the keyboard focus it shows a ring two pixels wide in the style's highlight
// colour, inside its border.
//
// Screen readers see it with the role it is given, its accessible name and
// its tooltip as the description; a grid box also has a value, and a change
// of it is announced. Their "press" action acts as Space does.
//
// It reports what the user does and leaves the meaning to its owner.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(int index, QAccessible::Role role, QWidget* parent = nullptr);

    int index() const { return m_index; }
    QAccessible::Role accessibleRole() const { return m_role; }
    void setPicture(const Picture& picture);
    // The picture at its own size (null for none).
    const QPixmap& picture() const { return m_pixmap; }
    // What the box shows, for screen readers.
    void setName(const QString& name);
    // A grid box's value for screen readers: the palette entry it holds (-1
    // for a code no entry carries). A change is announced as a new value.
    void setValue(int value);
    std::optional<int> value() const { return m_value; }
    // What Space, Enter and a screen reader's press do.
    void activate() { report(BoxAction::Activate); }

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
    void report(BoxAction::Kind kind, QPoint globalPosition = {}, int dx = 0, int dy = 0,
                Qt::KeyboardModifiers modifiers = {})
    {
        emit acted(BoxAction{kind, m_index, globalPosition, dx, dy, modifiers});
    }

    int m_index;
    QAccessible::Role m_role;
    Picture m_picture;
    QPixmap m_pixmap;
    std::optional<int> m_value;
    bool m_pressed = false;
};

} // namespace tavolin
