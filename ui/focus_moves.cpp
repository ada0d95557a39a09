#include "ui/focus_moves.h"

#include "ui/frmmain.h"
#include "ui/picture_box.h"

#include <algorithm>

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
        const int cell = from.row * form.editor().columns();
        if (cell < std::min(kCellCount, form.editor().cellCount()))
            form.picVAL[static_cast<size_t>(cell)]->setFocus(Qt::OtherFocusReason);
    }
}

void moveGridFocus(frmMAIN& form, int cell, int dx, int dy)
{
    const Palette& palette = form.editor().palette();
    const int columns = form.editor().columns();
    const int column = cell % columns + dx;
    const int row = cell / columns + dy;
    if (column < 0 && row < kPaletteRows) {
        // Left from the first column goes back to the palette's last column.
        for (const PaletteEntry& e : palette.entries()) {
            if (e.column == kPaletteColumns - 1 && e.row == row)
                form.picICON[static_cast<size_t>(e.index)]->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    if (column < 0 || column >= columns || row < 0 || row >= form.editor().rows() ||
        row * columns + column >= kCellCount) // the boxes show the first 120 cells
        return;
    form.picVAL[static_cast<size_t>(row * columns + column)]->setFocus(Qt::OtherFocusReason);
}

} // namespace tavolin
