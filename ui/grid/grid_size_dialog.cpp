/*
 * Builds a dialog of two spin boxes, preset buttons and OK and Cancel, and hands back the size
 * picked in it. The spin boxes hold the choice: the constructor and the preset buttons write them
 * through setSize, and size reads them. ask runs the dialog modally and yields a size when it was
 * accepted.
 */
#include "ui/grid/grid_size_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tavolin {

GridSizeDialog::GridSizeDialog(GridSize size, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("gridSizeDialog"));
    setWindowTitle(QStringLiteral("Grid size"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto spin = [this](const char* name) {
        auto* box = new QSpinBox(this);
        box->setObjectName(QString::fromLatin1(name));
        // Set before a value goes in: a spin box clamps to its range, so 0 becomes 1, and Qt's
        // default maximum of 99 would cut a larger side.
        box->setRange(1, kMaxGridSide);
        box->setAccelerated(true);
        return box;
    };
    m_columns = spin("gridColumns");
    m_rows = spin("gridRows");
    form->addRow(QStringLiteral("&Columns:"), m_columns);
    form->addRow(QStringLiteral("&Rows:"), m_rows);
    layout->addLayout(form);

    auto* presets = new QGridLayout;
    int at = 0;
    for (const GridSize preset : kPresets) {
        auto* button = new QPushButton(QStringLiteral("%1 by %2").arg(preset.columns).arg(preset.rows), this);
        button->setObjectName(QStringLiteral("preset%1x%2").arg(preset.columns).arg(preset.rows));
        // Push buttons in a dialog are auto-default, so Enter on a focused preset would press it;
        // without that, Enter goes to OK.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, preset] { setSize(preset); });
        // Three to a row: the fourth preset (at = 3) lands in row 1, column 0.
        presets->addWidget(button, at / 3, at % 3);
        ++at;
    }
    layout->addLayout(presets);
    auto* note = new QLabel(
        QStringLiteral("Each cell keeps its row and column; cells cut off come back with Undo."), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setSize(size);
    m_columns->selectAll();
    m_columns->setFocus();
}

GridSize GridSizeDialog::size() const
{
    return {m_columns->value(), m_rows->value()};
}

void GridSizeDialog::setSize(GridSize size)
{
    m_columns->setValue(size.columns);
    m_rows->setValue(size.rows);
}

std::optional<GridSize> GridSizeDialog::ask(QWidget* parent, GridSize size)
{
    GridSizeDialog dialog(size, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.size();
}

} // namespace tavolin
