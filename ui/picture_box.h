#pragma once

#include <QFrame>
#include <QPixmap>

namespace tavolin {

// A picture box: a single-line border, the system window colour behind, and
// its picture drawn unscaled from the top-left corner of the inside.
// Reports a click (press and release over it) with its index.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    PictureBox(int index, QWidget* parent = nullptr);

    int index() const { return m_index; }
    void setPicture(const QPixmap& pixmap);
    const QPixmap& picture() const { return m_pixmap; }

signals:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_index;
    QPixmap m_pixmap;
    bool m_pressed = false;
};

} // namespace tavolin
