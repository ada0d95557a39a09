#include "ui/window/focus_moves.h"

#include "ui/window/frmmain.h"
#include "ui/grid/grid_widget.h"
#include "ui/common/picture_box.h"

namespace tavolin {

void movePaletteFocus(frmMAIN& form, int index, int dx, int dy)
{
    const Palette& palette = form.editor().palette();
    const PaletteEntry& from = palette.entry(index);
    for (const PaletteEntry& e : palette.entries()) {
        if (e.column == from.column + dx && e.row == from.row + dy) {
            form.picICON[static_cast<size_t>(e.index)]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // The grid lies to the right of the palette: Right from the palette's
    // last column goes on to the first cell of the same row.
    if (dx > 0 && from.column == kPaletteColumns - 1) {
        const GridShape shape = form.picVAL->shape();
        if (from.row < shape.rows)
            form.picVAL->focusCell(from.row * shape.columns);
    }
}

void moveGridFocus(frmMAIN& form, int cell, int dx, int dy)
{
    const Palette& palette = form.editor().palette();
    const GridShape shape = form.picVAL->shape();
    const int column = cell % shape.columns + dx;
    const int row = cell / shape.columns + dy;
    if (column < 0 && row < kPaletteRows) {
        // Left from the first column goes back to the palette's last column.
        for (const PaletteEntry& e : palette.entries()) {
            if (e.column == kPaletteColumns - 1 && e.row == row)
                form.picICON[static_cast<size_t>(e.index)]->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    if (column < 0 || column >= shape.columns || row < 0 || row >= shape.rows)
        return;
    form.picVAL->focusCell(row * shape.columns + column);
}

} // namespace tavolin
