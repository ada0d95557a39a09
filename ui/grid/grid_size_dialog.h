#pragma once

// "Grid size...": a small dialog choosing the grid's columns and rows, each
// from 1 to 100, typed or taken from a preset (the two classic sizes first,
// then square ones).

#include "editor/cell.h"

#include <QDialog>

#include <optional>

class QSpinBox;

namespace tavolin {

class GridSizeDialog : public QDialog {
    Q_OBJECT
public:
    // The presets, in the order shown.
    static constexpr GridSize kPresets[] = {kDesignedSize, kWideSize, {16, 16}, {20, 20}, {30, 30}, {40, 40}};

    explicit GridSizeDialog(GridSize size, QWidget* parent = nullptr);

    GridSize size() const;
    void setSize(GridSize size);

    // Opens the dialog over `parent` on the grid's present size; the size
    // chosen, or nothing when it is cancelled.
    static std::optional<GridSize> ask(QWidget* parent, GridSize size);

private:
    QSpinBox* m_columns;
    QSpinBox* m_rows;
};

} // namespace tavolin
