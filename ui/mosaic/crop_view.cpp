/*
 * Shows a photograph with a crop frame in the proportions of a grid of columns by rows, and lets
 * mouse and keys move or resize it. The frame is kept in photograph pixels; photoPoint and
 * widgetPoint convert between these and the widget's pixels through photoArea. Input handlers work
 * out a new frame, pass it through keptInside, and give it to changeTo, which stores it, refreshes
 * the view and emits frameChanged. A drag runs from press to release on the state saved at the
 * press.
 */
#include "ui/mosaic/crop_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tavolin {

namespace {
// How near a corner of the frame a press takes it, in pixels of the widget.
constexpr int kCornerReach = 10;
} // namespace

CropView::CropView(const QImage& photo, QWidget* parent) : QWidget(parent), m_photo(photo)
{
    setObjectName(QStringLiteral("cropView"));
    setAccessibleName(QStringLiteral("Photograph and crop frame"));
    setToolTip(QStringLiteral("Drag the frame to move it, or drag across the photograph for a new one; "
                              "the arrow keys move it, + and - resize it"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(240, 200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Set directly and not through changeTo, so construction emits no frameChanged; announce() is
    // then called by hand.
    m_frame = fittedFrame();
    announce();
}

void CropView::setPhoto(const QImage& photo, const QRect& frame)
{
    // Taken before m_photo is replaced. It carries a drag under way over to a photograph of
    // another size: from 400 to 800 pixels wide the scale is 2, and a press at (50, 30) becomes
    // (100, 60). The width's scale serves both directions, which presumes equal proportions.
    const double scale = double(photo.width()) / std::max(1, m_photo.width());
    m_photo = photo;
    // paintEvent compares only sizes, so without this a new photograph of the same size would
    // still show the old picture.
    m_shown = QPixmap();
    m_pressAt = QPoint(int(m_pressAt.x() * scale), int(m_pressAt.y() * scale));
    m_pressFrame = QRect(int(m_pressFrame.x() * scale), int(m_pressFrame.y() * scale),
                         int(m_pressFrame.width() * scale), int(m_pressFrame.height() * scale));
    {
        // Replacing the photograph emits no frameChanged; the caller has to read the new frame
        // itself.
        const QSignalBlocker quiet(this);
        if (frame.isNull())
            changeTo(fittedFrame());
        else
            setFrame(frame);
    }
    // Repeated here because changeTo does nothing when the frame is unchanged, though the
    // photograph and its size may differ.
    announce();
    update();
}

void CropView::setShape(int columns, int rows)
{
    // At least 1 each, as both serve as divisors in the proportions.
    m_columns = std::max(1, columns);
    m_rows = std::max(1, rows);
    changeTo(fittedFrame());
}

// The largest centred frame of the grid's shape. For a 400 by 300 photograph, 20 by 10 cells give
// 400 by 200 at (0, 50); 10 by 10 cells would need a height of 400, so the height becomes 300 and
// the width 300, at (50, 0). An empty photograph gives a frame of 1 by 1.
QRect CropView::fittedFrame() const
{
    const int W = m_photo.width(), H = m_photo.height();
    int w = W, h = int(std::lround(double(W) * m_rows / m_columns));
    if (h > H) {
        h = H;
        w = int(std::lround(double(H) * m_columns / m_rows));
    }
    w = std::clamp(w, 1, std::max(1, W));
    h = std::clamp(h, 1, std::max(1, H));
    return {(W - w) / 2, (H - h) / 2, w, h};
}

QRect CropView::keptInside(QRect frame) const
{
    const QRect most = fittedFrame();
    // Size comes before position, since the room to move depends on it. If either side is too long
    // both are replaced, which keeps the shape.
    if (frame.width() > most.width() || frame.height() > most.height())
        frame.setSize(most.size());
    frame.moveLeft(std::clamp(frame.left(), 0, std::max(0, m_photo.width() - frame.width())));
    frame.moveTop(std::clamp(frame.top(), 0, std::max(0, m_photo.height() - frame.height())));
    return frame;
}

// Shrinks the given rectangle to the grid's shape about its centre. For 20 by 10 cells, 100 by 30
// would need a height of 50, so the height stays 30 and the width becomes 60.
void CropView::setFrame(const QRect& frame)
{
    const QPoint centre = frame.center();
    int w = std::max(1, frame.width());
    int h = int(std::lround(double(w) * m_rows / m_columns));
    if (h > frame.height() && frame.height() > 0) {
        h = frame.height();
        w = std::max(1, int(std::lround(double(h) * m_columns / m_rows)));
    }
    QRect shaped(0, 0, w, std::max(1, h));
    shaped.moveCenter(centre);
    changeTo(keptInside(shaped));
}

void CropView::resizeBy(double factor)
{
    // Shrinking stops at one photograph pixel a column, or at the fitted width if that is less.
    // Growing past the photograph is cut back by setFrame.
    const int w = std::max(int(std::lround(m_frame.width() * factor)), std::min(m_columns, fittedFrame().width()));
    QRect r(0, 0, w, std::max(1, int(std::lround(double(w) * m_rows / m_columns))));
    r.moveCenter(m_frame.center());
    setFrame(r);
}

void CropView::fitFrame()
{
    changeTo(fittedFrame());
}

QRect CropView::frameFrom(const QPoint& anchor, const QPoint& to) const
{
    const int dx = to.x() - anchor.x(), dy = to.y() - anchor.y();
    const double aspect = double(m_columns) / m_rows;
    // The longer pull decides, with the vertical one turned into a width. At 20 by 10 cells the
    // aspect is 2, so a drag of 50 across and 60 down gives a width of 120 and a height of 60, if
    // there is room.
    double w = std::max(double(std::abs(dx)), std::abs(dy) * aspect);
    const double roomW = dx >= 0 ? m_photo.width() - anchor.x() : anchor.x();
    const double roomH = dy >= 0 ? m_photo.height() - anchor.y() : anchor.y();
    w = std::min({w, roomW, roomH * aspect});
    // At least a pixel of the photograph a cell, where the photograph has them.
    w = std::max(w, std::min(double(m_columns), double(fittedFrame().width())));
    const int width = std::max(1, int(std::lround(w)));
    const int height = std::max(1, int(std::lround(w / aspect)));
    const QRect frame(dx >= 0 ? anchor.x() : anchor.x() - width, dy >= 0 ? anchor.y() : anchor.y() - height, width,
                      height);
    // Near an edge the least width can exceed the room left, so the frame may have to shift off
    // its anchor to stay inside.
    return keptInside(frame);
}

// After construction the frame changes only here. It is stored as given, so callers pass one that
// already fits; an equal frame causes no signal or repaint.
void CropView::changeTo(const QRect& frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    announce();
    update();
    emit frameChanged();
}

void CropView::announce()
{
    setAccessibleDescription(QStringLiteral("Crop frame: %1 by %2 pixels at %3, %4 of the photograph's %5 by %6")
                                 .arg(m_frame.width())
                                 .arg(m_frame.height())
                                 .arg(m_frame.left())
                                 .arg(m_frame.top())
                                 .arg(m_photo.width())
                                 .arg(m_photo.height()));
}

QRect CropView::photoArea() const
{
    if (m_photo.isNull())
        return {};
    // The photograph keeps its proportions and is centred: 400 by 200 in a widget of 400 by 400
    // lies at (0, 100).
    const QSize size = m_photo.size().scaled(rect().size(), Qt::KeepAspectRatio);
    return {(width() - size.width()) / 2, (height() - size.height()) / 2, std::max(1, size.width()),
            std::max(1, size.height())};
}

QPoint CropView::photoPoint(const QPoint& p) const
{
    const QRect area = photoArea();
    if (area.isEmpty())
        return {};
    const int x = int(std::lround(double(p.x() - area.left()) * m_photo.width() / area.width()));
    const int y = int(std::lround(double(p.y() - area.top()) * m_photo.height() / area.height()));
    // The far edges, width and height themselves, are allowed: these points are boundaries between
    // pixels, so a frame can reach the last column and row. Points beside the photograph land on
    // its nearest edge.
    return {std::clamp(x, 0, m_photo.width()), std::clamp(y, 0, m_photo.height())};
}

QPoint CropView::widgetPoint(const QPoint& p) const
{
    const QRect area = photoArea();
    if (m_photo.isNull())
        return {};
    return {area.left() + int(std::lround(double(p.x()) * area.width() / m_photo.width())),
            area.top() + int(std::lround(double(p.y()) * area.height() / m_photo.height()))};
}

void CropView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = photoArea();
    if (area.isEmpty())
        return;
    // The scaled picture is kept between paints and made again when the area or the screen's pixel
    // ratio changes; sizes are compared in device pixels.
    if (m_shown.size() != area.size() * devicePixelRatioF()) {
        m_shown = QPixmap::fromImage(m_photo.scaled(area.size() * devicePixelRatioF(), Qt::IgnoreAspectRatio,
                                                    Qt::SmoothTransformation));
        m_shown.setDevicePixelRatio(devicePixelRatioF());
    }
    painter.drawPixmap(area.topLeft(), m_shown);
    // Both corners are converted as boundaries, then one pixel is taken off because a QRect made
    // from two points includes the second.
    const QRect frame(widgetPoint(m_frame.topLeft()), widgetPoint(m_frame.topLeft() + QPoint(m_frame.width(), m_frame.height())) - QPoint(1, 1));
    // What is left out, dimmed.
    QRegion outside(area);
    outside -= QRegion(frame);
    // The clip keeps the dimming off the frame's inside, and has to be lifted before the frame's
    // lines are drawn.
    painter.setClipRegion(outside);
    painter.fillRect(area, QColor(0, 0, 0, 130));
    painter.setClipping(false);
    // The frame: white inside black, seen on any photograph.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(frame.adjusted(-1, -1, 1, 1));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(frame);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
        painter.drawRect(frame.adjusted(2, 2, -2, -2));
    }
}

void CropView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    m_pressAt = photoPoint(at);
    m_pressFrame = m_frame;
    // A corner taken resizes the frame from the opposite one.
    const QPoint corners[] = {m_frame.topLeft(), m_frame.topLeft() + QPoint(m_frame.width(), 0),
                              m_frame.topLeft() + QPoint(0, m_frame.height()),
                              m_frame.topLeft() + QPoint(m_frame.width(), m_frame.height())};
    for (int k = 0; k < 4; ++k) {
        if ((widgetPoint(corners[k]) - at).manhattanLength() <= kCornerReach) {
            // The corners are listed so that k and 3 - k are diagonal opposites: 0 with 3, 1 with
            // 2. The opposite corner becomes the anchor that frameFrom draws from.
            m_pressAt = corners[3 - k];
            m_drag = Drag::Draw;
            return;
        }
    }
    m_drag = m_frame.contains(m_pressAt) ? Drag::Move : Drag::Draw;
}

void CropView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = photoPoint(event->position().toPoint());
    // The move is the whole way from the press applied to the frame at the press, so a pointer
    // that overshoots an edge and returns finds the frame under it again. Drawing waits for two
    // photograph pixels of movement, so that a mere click leaves the frame alone.
    if (m_drag == Drag::Move)
        changeTo(keptInside(m_pressFrame.translated(at - m_pressAt)));
    else if (m_drag == Drag::Draw && (at - m_pressAt).manhattanLength() >= 2)
        changeTo(frameFrom(m_pressAt, at));
}

void CropView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_drag = Drag::None;
}

void CropView::keyPressEvent(QKeyEvent* event)
{
    // A twentieth of the frame's width, for vertical moves too: 400 pixels give steps of 20, and
    // narrow frames still move by 1.
    const int step = std::max(1, m_frame.width() / 20);
    switch (event->key()) {
    case Qt::Key_Left: changeTo(keptInside(m_frame.translated(-step, 0))); break;
    case Qt::Key_Right: changeTo(keptInside(m_frame.translated(step, 0))); break;
    case Qt::Key_Up: changeTo(keptInside(m_frame.translated(0, -step))); break;
    case Qt::Key_Down: changeTo(keptInside(m_frame.translated(0, step))); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: resizeBy(1.1); break;
    case Qt::Key_Minus: resizeBy(1 / 1.1); break;
    // Other keys go to the base class, and the return skips accept(), so that a parent widget can
    // still get them.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

} // namespace tavolin
