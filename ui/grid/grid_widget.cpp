/*
 * Paints the grid from its own list of pictures, turns pointer and key events into BoxAction
 * signals, and zooms and scrolls the result. Pictures come from the editor through showChanged or
 * shapeChanged into m_shown, which paintEvent reads. Input leaves through acted; the editor is
 * held const and is not changed here. Cell indexes run row by row over m_shape, so a new editor
 * size needs shapeChanged before indexes of the new grid are used. Ctrl and the wheel emit
 * zoomRequested, on which GridArea sets the cell side and then moves its scroll bars.
 */
#include "ui/grid/grid_widget.h"

#include "editor/palette.h"
#include "picture/pictures.h"
#include "picture/render.h"
#include "ui/common/code_descriptions.h"
#include "ui/grid/grid_access.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tavolin {

GridShape gridShapeOf(const Editor& editor)
{
    return {editor.columns(), editor.rows()};
}


GridWidget::GridWidget(const Editor& editor, QWidget* parent)
    : QWidget(parent), m_editor(&editor), m_background(QColor::fromRgb(kPictureBackground))
{
    installGridAccess();
    setObjectName(QStringLiteral("picVAL"));
    setAccessibleName(QStringLiteral("Grid"));
    setForegroundRole(QPalette::Text);
    // Qt no longer clears the background first, so paintEvent has to cover what it is asked for.
    // It does, because the widget is sized to exactly the cells and the fill takes in whole ones.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Moves arrive while a button is held, which is what a drag needs.
    setMouseTracking(false);

    makeOverlays();
    // Fills m_shown, which is empty until now. On this first call the old shape is GridShape's
    // default and m_focused is 0, so the focus stays on cell 0.
    shapeChanged();
}

// Resizes the widget along with the cells, so that its size stays columns times side by rows times
// side. The pictures made for the old side are not dropped here; pictureForSide notices the new
// side at the next paint.
void GridWidget::setCellSide(int side)
{
    side = std::clamp(side, kSmallestCellSide, kLargestCellSide);
    if (side == m_side)
        return;
    m_side = side;
    resize(m_shape.columns * m_side, m_shape.rows * m_side);
    placeAxes();
    update();
}

// An index off the grid gives an empty rectangle, which update() ignores. With 12 columns and a
// side of 21, cell 14 is column 2, row 1, so its corner is at (42, 21).
QRect GridWidget::cellRect(int cell) const
{
    if (cell < 0 || cell >= cellCount())
        return {};
    return QRect(cell % m_shape.columns * m_side, cell / m_shape.columns * m_side, m_side, m_side);
}

QRect GridWidget::cellGeometry(int cell) const
{
    const QRect r = cellRect(cell);
    return QRect(mapTo(window(), r.topLeft()), r.size());
}

int GridWidget::cellAt(const QPoint& position) const
{
    // Checked before dividing, because integer division rounds toward zero: x = -5 would otherwise
    // count as column 0.
    if (position.x() < 0 || position.y() < 0)
        return -1;
    const int column = position.x() / m_side;
    const int row = position.y() / m_side;
    if (column >= m_shape.columns || row >= m_shape.rows)
        return -1;
    return row * m_shape.columns + column;
}

int GridWidget::cellAtGlobal(const QPoint& globalPosition) const
{
    const QPoint position = mapFromGlobal(globalPosition);
    // The parent is the scroll area's viewport. The grid may reach beyond it, so a point outside
    // the viewport can still lie over a cell that is scrolled out of sight.
    if (QWidget* viewport = parentWidget()) {
        const QRect shown(mapFrom(viewport, QPoint(0, 0)), viewport->size());
        if (!shown.contains(position))
            return -1;
    }
    return cellAt(position);
}

// Stores the picture without repainting; the caller does that when this returns true. `cell` must
// be on the grid, as it indexes m_shown directly. The name hides QWidget::show() for code that
// holds a GridWidget.
bool GridWidget::show(int cell, const Picture& picture)
{
    Picture& shown = m_shown[static_cast<size_t>(cell)];
    if (shown == picture)
        return false;
    shown = picture;
    return true;
}

void GridWidget::showChanged(const CellSet& cells, const std::function<const Picture&(int)>& pictureOf, bool announceEach)
{
    // A few cells are repainted each alone; many (a fill, a flip of a large
    // grid) as one rectangle around them, within what the scroll area shows,
    // rather than one repaint request a cell.
    const bool few = cells.count() <= kRepaintedAlone;
    QRect around;
    cells.forEach([&](size_t at) {
        const int i = static_cast<int>(at);
        // A set may hold indexes past the present grid's end; m_shown has no place for those.
        if (i >= cellCount())
            return;
        if (show(i, pictureOf(i)))
            few ? update(cellRect(i)) : void(around |= cellRect(i));
        // Told even when the picture stayed the same, since the name and value come from the
        // editor's code and not from m_shown.
        if (announceEach)
            announce(i);
    });
    // Cells out of sight need no request: m_shown already has their new pictures, and scrolling
    // them in paints them.
    if (!around.isEmpty())
        update(around & visibleRegion().boundingRect());
}

void GridWidget::showCells(const CellSet& cells)
{
    // Screen readers hear of each cell changed; of a change of very many
    // at once (a load, a mosaic of a large grid), once, as the table's.
    const bool each = QAccessible::isActive() && cells.count() <= kAnnouncedCells;
    // The return type is spelled out because a lambda would otherwise return a copy, and the
    // reference showChanged receives would point to a dead temporary.
    showChanged(cells, [&](int i) -> const Picture& { return m_editor->cell(i).picture; }, each);
    if (QAccessible::isActive() && !each)
        announceTable();
}

// Touches m_shown and not the editor, so a preview lasts until a later call names its cells again.
// With `changed` {3, 4} and `shown` {4}, cell 4 gets the current picture and cell 3 goes back to
// the editor's. Screen readers are not told.
void GridWidget::showPreview(const CellSet& changed, const CellSet& shown)
{
    showChanged(changed, [&](int i) -> const Picture& {
        return shown.test(size_t(i)) ? m_editor->currentPicture() : m_editor->cell(i).picture;
    }, false);
}

void GridWidget::shapeChanged()
{
    // The focused cell keeps its row and column (the nearest there is).
    const GridShape before = m_shape;
    m_shape = gridShapeOf(*m_editor);
    m_shown.assign(static_cast<size_t>(cellCount()), nullptr);
    for (int i = 0; i < cellCount(); ++i)
        m_shown[static_cast<size_t>(i)] = m_editor->cell(i).picture;
    // The old column count is needed to take the index apart. From 12 columns to 5, focus on cell
    // 30 (row 2, column 6) moves to row 2, column 4, which is cell 14 if the new grid has at least
    // three rows.
    if (before.columns > 0) {
        const int row = std::min(m_focused / before.columns, m_shape.rows - 1);
        const int column = std::min(m_focused % before.columns, m_shape.columns - 1);
        m_focused = row * m_shape.columns + column;
    }
    m_focused = std::clamp(m_focused, 0, cellCount() - 1);
    resize(m_shape.columns * m_side, m_shape.rows * m_side);
    placeAxes();
    update();
    if (QAccessible::isActive()) {
        forgetGridCells(this, cellCount());
        // Rows and columns are renumbered.
        if (static_cast<size_t>(cellCount()) <= kAnnouncedCells) {
            for (int i = 0; i < cellCount(); ++i)
                announce(i);
        } else {
            announceTable();
        }
    }
}

void GridWidget::announceTable() const
{
    QAccessibleTableModelChangeEvent event(const_cast<GridWidget*>(this), QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
}


void GridWidget::setBackground(const QColor& colour)
{
    if (colour == m_background)
        return;
    m_background = colour;
    // A first dark colour builds the set from the palette, a second dark one keeps it, and a light
    // one drops it. m_sized needs no clearing, as it is keyed by the picture left after this
    // choice.
    if (!isDarkBackground(colour))
        m_onDark.reset();
    else if (!m_onDark)
        m_onDark.emplace(m_editor->palette());
    update();
}

void GridWidget::focusCell(int cell, Qt::FocusReason reason)
{
    if (cell < 0 || cell >= cellCount())
        return;
    const int before = m_focused;
    // Set before setFocus below, whose focusInEvent repaints and announces m_focused.
    m_focused = cell;
    // The grid's parent is the viewport and the viewport's parent is the area. The margin of one
    // side around the cell's centre brings in the whole cell and about half of its neighbours.
    if (auto* area = qobject_cast<QScrollArea*>(parentWidget() ? parentWidget()->parentWidget() : nullptr)) {
        const QRect r = cellRect(cell);
        area->ensureVisible(r.center().x(), r.center().y(), m_side, m_side);
    }
    update(cellRect(before));
    update(cellRect(cell));
    if (!hasFocus())
        setFocus(reason); // announced as the widget's focus, with its focused cell
    else if (before != cell)
        announce(cell, true);
}

// Reads m_shown, so a preview counts, while cellName, cellToolTip and cellValue ask the editor and
// tell what the cell really holds.
QPixmap GridWidget::cellPicture(int cell) const
{
    return cell >= 0 && cell < cellCount() ? pixmapOf(m_shown[static_cast<size_t>(cell)]) : QPixmap();
}

QString GridWidget::cellName(int cell) const
{
    // Counted from 1: with 12 columns, cell 14 is "row 2, column 3". The description goes in last,
    // so a percent sign and digit in it are not taken for a placeholder.
    return QStringLiteral("row %1, column %2: %3")
        .arg(cell / m_shape.columns + 1)
        .arg(cell % m_shape.columns + 1)
        .arg(describeCode(m_editor->palette(), m_editor->cell(cell).code));
}

QString GridWidget::cellToolTip(int cell) const
{
    return gridCellToolTip(m_editor->palette(), m_editor->cell(cell).code);
}

int GridWidget::cellValue(int cell) const
{
    const PaletteEntry* entry = m_editor->palette().find(m_editor->cell(cell).code);
    return entry ? entry->index : -1;
}

// A focus change sends the focus event alone; otherwise the new name goes out, then the new value.
// The const_cast is there because the accessibility calls take a non-const object.
void GridWidget::announce(int cell, bool focus) const
{
    if (!QAccessible::isActive())
        return;
    auto* grid = const_cast<GridWidget*>(this);
    QAccessibleInterface* element = gridCellAccess(grid, cell);
    if (!element)
        return;
    if (focus) {
        QAccessibleEvent event(element, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
        return;
    }
    QAccessibleEvent named(element, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleValueChangeEvent valued(element, cellValue(cell));
    QAccessible::updateAccessibility(&valued);
}

// The reference points into the image, the static empty pixmap or m_sized, so use it before a
// change of side or screen ratio clears the map. Adding entries does not move those already there.
const QPixmap& GridWidget::pictureForSide(const Picture& cellPicture)
{
    const Picture& picture = m_onDark ? (*m_onDark)(cellPicture) : cellPicture;
    const auto* image = dynamic_cast<const QtImage*>(picture.get());
    static const QPixmap none;
    // A null picture ends up here too, as the cast of a null pointer is null.
    if (!image)
        return none;
    const qreal ratio = devicePixelRatioF();
    if (m_side == kActualCellSide)
        return image->pixmapFor(ratio); // as a picture box shows it
    if (ratio != m_sizedRatio || m_side != m_sizedSide) {
        m_sized.clear();
        m_sizedRatio = ratio;
        m_sizedSide = m_side;
    }
    auto [at, made] = m_sized.try_emplace(picture.get());
    if (made) {
        // The inside of a cell holds 19 pixels of a picture at actual size.
        const qreal factor = static_cast<qreal>(m_side - 2) / (kActualCellSide - 2) * ratio;
        QPixmap sized = image->pixmapAt(factor);
        sized.setDevicePixelRatio(ratio);
        at->second = {picture, std::move(sized)};
    }
    return at->second.second;
}

void GridWidget::paintEvent(QPaintEvent* event)
{
    // Every cell as a picture box paints itself (paintBox), in passes over
    // the cells shown, so that a redraw of ten thousand cells costs a few
    // strokes: the background at once, the borders as lines, then the
    // pictures, each cut to its cell's inside.
    QPainter painter(this);
    const QRect area = event->rect() & rect();
    if (area.isEmpty())
        return;
    // right() and bottom() are the last pixels inside, so dividing them gives the last cell
    // touched. At side 21, x from 30 to 70 covers columns 1 to 3, and `cells` widens that to 21 to
    // 83.
    const int firstColumn = area.left() / m_side;
    const int lastColumn = std::min(area.right() / m_side, m_shape.columns - 1);
    const int firstRow = area.top() / m_side;
    const int lastRow = std::min(area.bottom() / m_side, m_shape.rows - 1);
    const QRect cells(firstColumn * m_side, firstRow * m_side, (lastColumn - firstColumn + 1) * m_side,
                      (lastRow - firstRow + 1) * m_side);
    painter.fillRect(cells, m_background);
    if (!m_trace.isNull() && m_traceOpacity > 0) {
        // The picture to trace, scaled to the grid, under the borders and the pictures.
        const qreal ratio = devicePixelRatioF();
        // In device pixels: a grid of 252 by 210 on a screen of ratio 2 gets a copy of 504 by 420.
        // The copy is kept while that size holds, and the source rectangle below is multiplied by
        // the ratio for the same reason.
        const QSize room = size() * ratio;
        if (m_traceScaled.size() != room) {
            m_traceScaled = QPixmap::fromImage(m_trace.scaled(room, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            m_traceScaled.setDevicePixelRatio(ratio);
        }
        painter.setOpacity(m_traceOpacity);
        painter.drawPixmap(cells.topLeft(), m_traceScaled,
                           QRectF(QPointF(cells.topLeft()) * ratio, QSizeF(cells.size()) * ratio));
        // Without this the borders and pictures would be drawn faint as well.
        painter.setOpacity(1);
    }
    painter.setPen(boxBorder(palette().color(foregroundRole()), m_background));
    QVector<QLine> lines;
    // Two lines a column and two a row: columns 1 to 3 and rows 0 to 1 make 2 * (2 + 1 + 2) = 10.
    lines.reserve(2 * (lastColumn - firstColumn + lastRow - firstRow + 2));
    for (int column = firstColumn; column <= lastColumn; ++column) {
        const int left = column * m_side;
        lines << QLine(left, cells.top(), left, cells.bottom()) << QLine(left + m_side - 1, cells.top(), left + m_side - 1, cells.bottom());
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        const int top = row * m_side;
        lines << QLine(cells.left(), top, cells.right(), top) << QLine(cells.left(), top + m_side - 1, cells.right(), top + m_side - 1);
    }
    painter.drawLines(lines);
    const int inside = m_side - 2;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const QPixmap& shown = pictureForSide(m_shown[static_cast<size_t>(row * m_shape.columns + column)]);
            if (shown.isNull())
                continue;
            // The part of the picture the inside holds, in the picture's own pixels.
            const int room = static_cast<int>(inside * shown.devicePixelRatio() + 0.5);
            // A smaller picture is drawn at its own size, not stretched; a larger one loses its
            // right and bottom. At side 21 and ratio 1.5 the inside has room for 28.5 pixels,
            // rounded to 29.
            const QRect part(0, 0, std::min(shown.width(), room), std::min(shown.height(), room));
            painter.drawPixmap(QPoint(column * m_side + 1, row * m_side + 1), shown, part);
        }
    }
    // Last, so that the ring lies over the cell painted above.
    if (hasFocus() && cellRect(m_focused).intersects(area))
        paintBox(painter, cellRect(m_focused), m_background, boxBorder(palette().color(foregroundRole()), m_background),
                 pictureForSide(m_shown[static_cast<size_t>(m_focused)]), palette().color(QPalette::Highlight));
}

bool GridWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int cell = cellAt(help->pos());
        if (cell >= 0)
            QToolTip::showText(help->globalPos(), cellToolTip(cell), this, cellRect(cell));
        else
            QToolTip::hideText();
        // Handled off the grid too, so the request does not go on to the parent. The rectangle
        // given to showText takes the tip away once the pointer leaves that cell.
        return true;
    }
    return QWidget::event(event);
}

void GridWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    const int cell = cellAt(event->position().toPoint());
    if (cell < 0)
        return;
    if (cell != m_focused) {
        // The keyboard goes on from the cell clicked, as from a box clicked.
        update(cellRect(m_focused));
        // Set directly and not by focusCell, so a click on a half-hidden cell does not scroll the
        // grid under the pointer.
        m_focused = cell;
        update(cellRect(cell));
        announce(cell, true);
    }
    if (event->button() == Qt::LeftButton) {
        // Set before the report, whose receivers may run at once.
        m_pressedCell = cell;
        report(BoxAction::LeftPress, cell, event->globalPosition().toPoint(), 0, 0,
               event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    } else if (event->button() == Qt::RightButton && !(event->modifiers() & Qt::ShiftModifier)) {
        report(BoxAction::RightPress, cell); // Shift+right click is the menu's
    }
}

void GridWidget::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    // Qt keeps sending moves to the widget pressed, even from outside it, so the cell reported may
    // be -1.
    if (m_pressedCell >= 0 && (event->buttons() & Qt::LeftButton))
        report(BoxAction::Drag, cellAtGlobal(event->globalPosition().toPoint()), event->globalPosition().toPoint());
}

void GridWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Copied because m_pressedCell is cleared before the reports go out. Pressing cell 5 and
    // releasing over cell 7 reports LeftRelease for 5 and no Click; releasing over 5 reports both,
    // in that order.
    const int pressed = m_pressedCell;
    const bool left = pressed >= 0 && event->button() == Qt::LeftButton;
    if (left)
        m_pressedCell = -1;
    QWidget::mouseReleaseEvent(event);
    if (left) {
        report(BoxAction::LeftRelease, pressed);
        if (cellAtGlobal(event->globalPosition().toPoint()) == pressed)
            report(BoxAction::Click, pressed);
    }
}

// Tries the combinations with modifiers first and the plain keys last. Arrows are merely reported:
// m_focused stays put until someone calls focusCell. Keys not used here go to QWidget, which
// ignores them so that the parent gets them.
void GridWidget::keyPressEvent(QKeyEvent* event)
{
    const int cell = m_focused;
    if (event->matches(QKeySequence::Paste)) {
        report(BoxAction::Paste, cell);
        return;
    }
    const QPoint centre = mapToGlobal(cellRect(cell).center());
    if (event->key() == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
        report(BoxAction::ContextMenu, cell, centre);
        return;
    }
    // The keypad flag is dropped, since it comes with keypad keys and, on macOS, with the arrows,
    // and would defeat the exact comparisons below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space && modifiers == Qt::ControlModifier) {
        report(BoxAction::FillRegion, cell);
        return;
    }
    // Shift and the arrows select, Ctrl and the arrows move the selection.
    if (modifiers == Qt::ShiftModifier || modifiers == Qt::ControlModifier) {
        const int dx = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
        const int dy = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
        if (dx != 0 || dy != 0) {
            report(BoxAction::Arrow, cell, {}, dx, dy, modifiers);
            return;
        }
    }
    // Stops Ctrl+Delete or Ctrl+Shift+Left, for example, from acting as the plain key.
    if (modifiers) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left: report(BoxAction::Arrow, cell, {}, -1, 0); break;
    case Qt::Key_Right: report(BoxAction::Arrow, cell, {}, 1, 0); break;
    case Qt::Key_Up: report(BoxAction::Arrow, cell, {}, 0, -1); break;
    case Qt::Key_Down: report(BoxAction::Arrow, cell, {}, 0, 1); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: report(BoxAction::Activate, cell); break;
    case Qt::Key_Delete: report(BoxAction::Delete, cell); break;
    case Qt::Key_Escape: report(BoxAction::Cancel, cell); break;
    default: QWidget::keyPressEvent(event); return;
    }
}

void GridWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu comes with the menu key (Shift+F10 above) or Shift+right
    // click; a plain right click is a RightPress and nothing more.
    if (event->reason() == QContextMenuEvent::Mouse) {
        const int cell = cellAt(event->pos());
        if ((event->modifiers() & Qt::ShiftModifier) && cell >= 0)
            report(BoxAction::ContextMenu, cell, event->globalPos());
        // The event stays accepted, so a plain right click does not bring up a menu of the
        // parent's.
        return;
    }
    report(BoxAction::ContextMenu, m_focused, mapToGlobal(cellRect(m_focused).center()));
}

void GridWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update(cellRect(m_focused));
    announce(m_focused, true);
}

void GridWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update(cellRect(m_focused));
}

void GridWidget::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore(); // the area scrolls
        return;
    }
    event->accept();
    // Fine-grained wheels send parts of a step (120): three turns of 40 make one. The division
    // rounds toward zero, so -150 gives one step out and leaves -30 for the next event.
    m_wheel += event->angleDelta().y();
    const int steps = m_wheel / QWheelEvent::DefaultDeltasPerStep;
    if (steps == 0)
        return;
    m_wheel -= steps * QWheelEvent::DefaultDeltasPerStep;
    emit zoomRequested(steps, event->position().toPoint());
}

GridArea::GridArea(GridWidget* grid, QWidget* parent) : QScrollArea(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("gridArea"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The grid sets its own size in setCellSide and shapeChanged; a resizable widget would be
    // stretched to the viewport instead.
    setWidgetResizable(false);
    setWidget(grid);
    // The window shows through where the grid does not reach.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    connect(grid, &GridWidget::zoomRequested, this,
            [this](int steps, const QPoint& position) { zoomBy(steps, position); });
}

void GridArea::setCellSide(int side, std::optional<QPoint> anchor)
{
    // The anchor keeps its place in the viewport: the same fraction of the
    // grid lies under it after the zoom.
    const QPoint inViewport = anchor ? m_grid->mapTo(viewport(), *anchor) : viewport()->rect().center();
    // Both points and the old size are taken before the resize, after which they could no longer
    // be worked out.
    const QPoint onGrid = m_grid->mapFrom(viewport(), inViewport);
    const QSize before = m_grid->size();
    m_grid->setCellSide(side);
    const QSize after = m_grid->size();
    // Sent even when the side stayed the same, as at either end of the zoom.
    emit zoomed(m_grid->cellSide());
    if (before == after)
        return;
    const double fx = before.width() > 0 ? static_cast<double>(onGrid.x()) / before.width() : 0;
    const double fy = before.height() > 0 ? static_cast<double>(onGrid.y()) / before.height() : 0;
    // With the anchor at x = 126 of 252 on the grid and 100 in the viewport, a zoom to a width of
    // 480 puts it at 240, so the bar goes to 140. The bar clamps the value, so near an edge the
    // anchor may shift.
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(fx * after.width())) - inViewport.x());
    verticalScrollBar()->setValue(static_cast<int>(std::lround(fy * after.height())) - inViewport.y());
}

void GridArea::zoomBy(int steps, std::optional<QPoint> anchor)
{
    const int side = m_grid->cellSide();
    const auto* begin = std::begin(kZoomSides);
    const auto* end = std::end(kZoomSides);
    // The step above or below the present side, which Fit may have left between steps.
    const auto* at = steps > 0 ? std::upper_bound(begin, end, side) : std::lower_bound(begin, end, side);
    // From 23, between steps, both searches find 26 (index 6): one step in stays there, one step
    // out goes to index 5, which is 21. From 21 itself, one step in gives 26 and one out gives 17.
    // Past either end the clamp holds the last side.
    long index = at - begin;
    index = steps > 0 ? index + (steps - 1) : index + steps;
    index = std::clamp<long>(index, 0, static_cast<long>(std::size(kZoomSides)) - 1);
    setCellSide(kZoomSides[index], anchor);
}

void GridArea::actualSize()
{
    setCellSide(kActualCellSide);
}

void GridArea::fit()
{
    const GridShape shape = m_grid->shape();
    // The viewport's size as if no scroll bars showed, so bars present now do not make the result
    // smaller. A grid of 12 by 10 in 600 by 400 gets min(50, 40) = 40. One too large even at the
    // smallest side still scrolls.
    const QSize room = maximumViewportSize();
    const int side = std::min(room.width() / shape.columns, room.height() / shape.rows);
    setCellSide(std::clamp(side, kSmallestCellSide, kLargestCellSide));
}

QSize GridArea::gridSize() const
{
    return m_grid->size();
}

} // namespace tavolin
