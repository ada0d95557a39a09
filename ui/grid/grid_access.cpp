/*
 * Presents the painting grid to Qt's accessibility framework as a table whose children are
 * individual cells, none of them a widget. Once installGridAccess has registered the factory, Qt
 * asks it for a GridWidget's element and gets a GridAccessible, which makes cell elements on
 * demand in child() and remembers their ids in m_cells. A cell element holds a guarded grid
 * pointer and an index, and reads names, rectangles and values from the grid when asked. The
 * factory must be in place before gridCellAccess or forgetGridCells is called, since both cast
 * whatever Qt returns for the grid.
 */
#include "ui/grid/grid_access.h"

// What screen readers see of the grid (grid_access.h).

#include "editor/palette.h"
#include "ui/grid/grid_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace tavolin {

namespace {

// One cell as screen readers see it: a table cell named by its row, column
// and what it holds, the tooltip as its description, the palette entry it
// holds as its value, and a press action that paints it.
class GridCellAccessible : public QAccessibleInterface,
                           public QAccessibleActionInterface,
                           public QAccessibleValueInterface,
                           public QAccessibleTableCellInterface {
public:
    GridCellAccessible(GridWidget* grid, int cell) : m_grid(grid), m_cell(cell) {}

    // False once the grid is destroyed, as the QPointer is then null, or once it has shrunk past
    // this index. The methods that read cell data test this first, because a screen reader can
    // still hold the element at that moment.
    bool isValid() const override { return m_grid && m_cell < m_grid->cellCount(); }
    // A cell has no QObject of its own, so Qt can't find its element through an object; the id
    // registered in GridAccessible::child stands for it instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_grid.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
        case QAccessible::Value: return m_grid->cellName(m_cell);
        case QAccessible::Description: return m_grid->cellToolTip(m_cell);
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // cellRect is in the grid's own coordinates while accessibility wants screen coordinates,
        // so the corner is mapped and the size carried over.
        const QRect r = m_grid->cellRect(m_cell);
        return QRect(m_grid->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.focusable = true;
        s.selectable = false;
        // Keyboard focus stays with the grid widget; a cell counts as focused when the grid has
        // the focus and its focused cell is this one.
        s.focused = m_grid->hasFocus() && m_grid->focusedCell() == m_cell;
        const QRect r = m_grid->cellRect(m_cell);
        // A hidden grid makes the cell invisible, while a cell merely scrolled or clipped out of
        // the visible region is offscreen. Both rectangle and region are in the grid's
        // coordinates, so they compare directly.
        if (!m_grid->isVisible())
            s.invisible = true;
        else if (!m_grid->visibleRegion().intersects(r))
            s.offscreen = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The result is a void pointer, so the cast to the exact base matters: with several base
        // classes each one lies at its own address, and a plain `this` would be read as the wrong
        // interface.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString& action) override
    {
        if (!isValid())
            return;
        if (action == pressAction())
            m_grid->activateCell(m_cell);
        else if (action == setFocusAction())
            m_grid->focusCell(m_cell);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The value is the palette entry the cell holds; the user changes it by
    // painting, not through the screen reader's value setting.
    QVariant currentValue() const override { return isValid() ? m_grid->cellValue(m_cell) : -1; }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return kPaletteSize - 1; }
    // The range runs from -1, which is also what currentValue gives for a cell that no longer
    // exists, up to the last palette index.
    QVariant minimumValue() const override { return -1; }
    QVariant minimumStepSize() const override { return 1; }

    // Its place in the table, for a screen reader's table navigation.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Cells are numbered row by row: with 5 columns, cell 13 is in column 13 % 5 = 3 and row 13 /
    // 5 = 2, both counted from 0. cellAt does the reverse.
    int columnIndex() const override { return isValid() ? m_cell % m_grid->shape().columns : -1; }
    int rowIndex() const override { return isValid() ? m_cell / m_grid->shape().columns : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    int cell() const { return m_cell; }

private:
    QPointer<GridWidget> m_grid;
    int m_cell;
};

// The grid as screen readers see it: a table with one child per cell, in
// reading order. The cells' interfaces are made when first asked for and
// kept, so that each keeps its identity while the cell exists.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(GridWidget* grid) : QAccessibleWidget(grid, QAccessible::Table) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    // Rows and columns, for a screen reader's table navigation; the cells
    // are not selected, they are painted.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        const GridShape shape = grid()->shape();
        // Both limits are tested before the index is computed, because a column past the edge
        // would otherwise land in the next row: with 5 columns, row 0 column 5 gives index 5, the
        // first cell of row 1.
        if (row < 0 || column < 0 || row >= shape.rows || column >= shape.columns)
            return nullptr;
        return child(row * shape.columns + column);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    // Spoken numbers start at 1, so column 0 is read as "column 1".
    QString columnDescription(int column) const override { return QStringLiteral("column %1").arg(column + 1); }
    int columnCount() const override { return grid()->shape().columns; }
    int rowCount() const override { return grid()->shape().rows; }
    QString rowDescription(int row) const override { return QStringLiteral("row %1").arg(row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {} // the cells are forgotten as the grid shrinks
    // The cell elements are registered with Qt and m_cells holds just their ids, so they have to
    // be deleted here or they would outlive their table.
    ~GridAccessible() override { forgetFrom(0); }

    GridWidget* grid() const { return static_cast<GridWidget*>(widget()); }
    int childCount() const override { return grid()->cellCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= grid()->cellCount())
            return nullptr;
        // Grows to the full cell count in one go; ids already there keep their places and new
        // slots hold 0, meaning no element yet. It comes before the reference below is taken,
        // since a resize could leave that reference dangling.
        if (static_cast<size_t>(index) >= m_cells.size())
            m_cells.resize(static_cast<size_t>(grid()->cellCount()), 0);
        QAccessible::Id& id = m_cells[static_cast<size_t>(index)];
        // Registering hands the new element to Qt, which keeps it until forgetFrom deletes it by
        // id. Later calls find the id and return the same element.
        if (!id)
            id = QAccessible::registerAccessibleInterface(new GridCellAccessible(grid(), index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A cell's index is its place among the children. An element left over from a larger grid
        // gives -1, and anything that isn't a cell goes to the base class.
        if (const auto* cell = dynamic_cast<const GridCellAccessible*>(child))
            return cell->cell() < grid()->cellCount() ? cell->cell() : -1;
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const int cell = grid()->cellAtGlobal(QPoint(x, y));
        return cell >= 0 ? child(cell) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        return grid()->hasFocus() ? child(grid()->focusedCell()) : nullptr;
    }
    // The cells beyond the grid's present size are gone.
    void forgetFrom(int count) const
    {
        // With 20 slots and a count of 12, slots 12 to 19 are visited; those still 0 were never
        // asked for and have nothing to delete. A negative count is taken as 0 and so forgets them
        // all.
        for (size_t i = static_cast<size_t>(std::max(count, 0)); i < m_cells.size(); ++i)
            if (m_cells[i])
                QAccessible::deleteAccessibleInterface(m_cells[i]);
        // The test keeps this to shrinking, as a count above the present size would lengthen the
        // vector. If the grid grows again, child() makes new elements for the cut slots.
        if (m_cells.size() > static_cast<size_t>(std::max(count, 0)))
            m_cells.resize(static_cast<size_t>(std::max(count, 0)));
    }

private:
    // Indexed by cell number, 0 where no element has been made. Mutable because Qt declares
    // child() const, yet that is where the slots are filled.
    mutable std::vector<QAccessible::Id> m_cells;
};

// Qt calls a factory with the class names of an object, and null means it should look elsewhere.
// The name must match the meta-object's, namespace included, and that match is what justifies the
// static_cast.
QAccessibleInterface* gridAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("tavolin::GridWidget") && object && object->isWidgetType())
        return new GridAccessible(static_cast<GridWidget*>(object));
    return nullptr;
}

// The cast is unchecked: without the factory Qt would supply some other kind of element for the
// widget.
GridAccessible* accessibleOf(GridWidget* grid)
{
    return static_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(grid));
}

} // namespace

void installGridAccess()
{
    // The comma expression runs the installation while the static is initialised, so it happens on
    // the first call and later calls pass over it.
    static const bool installed = (QAccessible::installFactory(gridAccessible), true);
    (void)installed;
}

QAccessibleInterface* gridCellAccess(GridWidget* grid, int cell)
{
    return accessibleOf(grid)->child(cell);
}

void forgetGridCells(GridWidget* grid, int count)
{
    accessibleOf(grid)->forgetFrom(count);
}

} // namespace tavolin
