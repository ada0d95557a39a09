#pragma once

// The photograph of the mosaic preview with its crop frame: the part of the
// photograph the mosaic is made of, always of the grid's shape. Dragging a
// corner of the frame resizes it from the opposite corner; dragging inside
// moves it; dragging outside it draws a new one from where the press was;
// the arrow keys move it, + and - make it larger and smaller.

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

namespace tavolin {

class CropView : public QWidget {
    Q_OBJECT
public:
    explicit CropView(const QImage& photo, QWidget* parent = nullptr);

    // The grid's shape, columns by rows: the frame is fitted to it anew.
    void setShape(int columns, int rows);
    // The frame, in the photograph's pixels.
    QRect frame() const { return m_frame; }
    // Moves the frame to `frame` made the grid's shape (about its middle)
    // and kept within the photograph.
    void setFrame(const QRect& frame);
    // Shows `photo` in place of the photograph (the same picture read at
    // another scale), with `frame` in its pixels (setFrame), or the fitted
    // frame when it is null; a drag under way goes on in the new pixels.
    // No frameChanged: the part framed is the same.
    void setPhoto(const QImage& photo, const QRect& frame);
    // The largest frame of the grid's shape, in the photograph's middle.
    void fitFrame();
    // Whether the frame is that largest one in the middle.
    bool fitted() const { return m_frame == fittedFrame(); }

    // Where the photograph is drawn in the widget, and a point of the
    // widget in the photograph's pixels.
    QRect photoArea() const;
    QPoint photoPoint(const QPoint& widgetPoint) const;
    QPoint widgetPoint(const QPoint& photoPoint) const;

    QSize sizeHint() const override { return {480, 400}; }

signals:
    void frameChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect fittedFrame() const;
    // A frame of the grid's shape with a corner at `anchor` reaching towards
    // `to`, within the photograph.
    QRect frameFrom(const QPoint& anchor, const QPoint& to) const;
    QRect keptInside(QRect frame) const;
    void resizeBy(double factor); // about the frame's middle
    void changeTo(const QRect& frame);
    void announce();

    QImage m_photo;
    mutable QPixmap m_shown; // the photograph at the size drawn
    int m_columns = 12, m_rows = 10;
    QRect m_frame;
    enum class Drag { None, Move, Draw } m_drag = Drag::None;
    QPoint m_pressAt;   // photograph pixels
    QRect m_pressFrame; // the frame at the press
};

} // namespace tavolin
