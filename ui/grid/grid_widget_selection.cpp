#include "ui/grid/grid_widget.h"

// What the grid widget lays over its cells (grid_widget.h): the symmetry's
// axes, the selection's outline, the trace picture and a floating selection.

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace tavolin {

namespace {

// The diagonal axis, or the centre that the turns turn about, drawn over
// the grid in the highlight colour; the pointer passes through.
class SymmetryOverlay : public QWidget {
public:
    SymmetryOverlay(QWidget* parent, const Symmetry& symmetry) : QWidget(parent), m_symmetry(symmetry) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        if (m_symmetry == Symmetry::Diagonal) {
            painter.drawLine(QPointF(0, 0), QPointF(width(), height()));
            return;
        }
        const qreal r = std::max(3.0, std::min(width(), height()) / 12.0);
        painter.drawEllipse(QRectF(width() / 2.0 - r, height() / 2.0 - r, 2 * r, 2 * r));
    }

private:
    const Symmetry& m_symmetry;
};

// The selection's outline: a dashed rectangle round its cells, in the text
// colour on the highlight colour's dashes, so that it shows on any picture.
class SelectionOutline : public QWidget {
public:
    SelectionOutline(QWidget* parent, const bool& floats) : QWidget(parent), m_floats(floats) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(palette().color(QPalette::Base), 2));
        painter.drawRect(box);
        QPen dashes(palette().color(m_floats ? QPalette::Highlight : QPalette::Text), 2, Qt::DashLine);
        painter.setPen(dashes);
        painter.drawRect(box);
    }

private:
    const bool& m_floats;
};

} // namespace

void GridWidget::makeOverlays()
{
    // The axes lie over the cells and let the pointer through to them.
    const auto axis = [this](QWidget* line, const char* name, const char* accessible) {
        line->setObjectName(QString::fromLatin1(name));
        line->setAccessibleName(QString::fromLatin1(accessible));
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->setAutoFillBackground(true);
        line->setBackgroundRole(QPalette::Highlight);
        line->hide();
        return line;
    };
    m_mirrorAxis = axis(new QWidget(this), "mirrorAxis", "Mirror axis");
    m_horizontalAxis = axis(new QWidget(this), "horizontalAxis", "Horizontal axis");
    m_symmetryOverlay = new SymmetryOverlay(this, m_symmetry);
    m_symmetryOverlay->setObjectName(QStringLiteral("symmetryOverlay"));
    m_symmetryOverlay->setAccessibleName(QStringLiteral("Symmetry axis"));
    m_symmetryOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_symmetryOverlay->hide();
    m_selectionOutline = new SelectionOutline(this, m_selectionFloats);
    m_selectionOutline->setObjectName(QStringLiteral("selectionOutline"));
    m_selectionOutline->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_selectionOutline->hide();
}

void GridWidget::showSymmetry(Symmetry s)
{
    m_symmetry = s;
    placeAxes();
}

void GridWidget::placeAxes()
{
    const GridSize size{m_shape.columns, m_shape.rows};
    const Symmetry s = symmetryFits(m_symmetry, size) ? m_symmetry : Symmetry::Off;
    m_mirrorAxis->setVisible(s == Symmetry::LeftRight || s == Symmetry::FourWays);
    m_horizontalAxis->setVisible(s == Symmetry::TopBottom || s == Symmetry::FourWays);
    m_symmetryOverlay->setVisible(s == Symmetry::Diagonal || s == Symmetry::HalfTurn || s == Symmetry::QuarterTurn);
    // Two pixels wide, on the boundary between the middle columns (rows),
    // or down the middle of the middle column (row) at an odd count.
    const int width = m_shape.columns * m_side, height = m_shape.rows * m_side;
    m_mirrorAxis->setGeometry((width + 1) / 2 - 1, 0, 2, height);
    m_horizontalAxis->setGeometry(0, (height + 1) / 2 - 1, width, 2);
    m_symmetryOverlay->setGeometry(0, 0, width, height);
    m_symmetryOverlay->update();
    for (QWidget* w : {m_symmetryOverlay, m_mirrorAxis, m_horizontalAxis})
        w->raise();
    // The selection's outline over the axes.
    if (m_selection) {
        const CellRect r = *m_selection;
        m_selectionOutline->setGeometry(r.column * m_side, r.row * m_side, r.columns * m_side, r.rows * m_side);
    }
    m_selectionOutline->raise();
}

void GridWidget::showSelection(const std::optional<CellRect>& rect, bool floating)
{
    const bool changed = rect != m_selection || floating != m_selectionFloats;
    m_selection = rect;
    m_selectionFloats = floating;
    m_selectionOutline->setVisible(rect.has_value());
    if (!changed)
        return;
    placeAxes();
    m_selectionOutline->update();
    QString name;
    if (rect) {
        name = QStringLiteral("%1: rows %2 to %3, columns %4 to %5, %6 by %7 cells")
                   .arg(floating ? QStringLiteral("Floating selection, Enter puts it down")
                                 : QStringLiteral("Selection"))
                   .arg(rect->row + 1)
                   .arg(rect->row + rect->rows)
                   .arg(rect->column + 1)
                   .arg(rect->column + rect->columns)
                   .arg(rect->columns)
                   .arg(rect->rows);
    }
    m_selectionOutline->setAccessibleName(name);
    setAccessibleDescription(name);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void GridWidget::setTracePicture(const QImage& image, qreal opacity)
{
    m_trace = image;
    m_traceScaled = QPixmap();
    m_traceOpacity = opacity;
    update();
}

void GridWidget::setTraceOpacity(qreal opacity)
{
    if (opacity == m_traceOpacity)
        return;
    m_traceOpacity = opacity;
    update();
}

void GridWidget::showFloating(const std::vector<std::pair<int, Picture>>& cells)
{
    for (const int cell : m_floated)
        if (cell < cellCount() && show(cell, m_editor->cell(cell).picture))
            update(cellRect(cell));
    m_floated.clear();
    for (const auto& [cell, picture] : cells) {
        if (cell < 0 || cell >= cellCount())
            continue;
        if (show(cell, picture))
            update(cellRect(cell));
        m_floated.push_back(cell);
    }
}

} // namespace tavolin
