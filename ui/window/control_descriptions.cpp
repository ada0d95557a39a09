/*
 * Gives the main window's controls what screen readers and tooltips say, taken from the palette
 * and the editor: one function goes once over the finished boxes and buttons, the other runs again
 * whenever the window shows the current code.
 */
#include "ui/window/control_descriptions.h"

#include "ui/common/picture_box.h"
#include "ui/window/frmmain.h"

#include <QPushButton>

namespace tavolin {

void describeControls(frmMAIN& form)
{
    const Palette& palette = form.editor().palette();
    for (PictureBox* box : form.picICON) {
        // The entry is looked up by the box's own index, so the name follows the box and not its
        // place in picICON.
        const PaletteEntry& e = palette.entry(box->index());
        const QString name = describeCode(palette, e.code);
        box->setName(name);
        box->setToolTip(e.code.empty() ? QStringLiteral("Blank") : name);
    }
    auto tip = [](QPushButton* b, const char* text) { b->setToolTip(QString::fromUtf8(text)); };
    tip(form.cmdCLEAR, "Clears every cell (Alt+C; Ctrl+Z undoes it)");
    tip(form.cmdFILL, "Paints every blank cell with the current emoticon (Ctrl+Z undoes it)");
    tip(form.cmdCLEARMATCH, "Clears every cell holding exactly the current code (Ctrl+Z undoes it)");
    tip(form.cmdSAVE, "Saves the grid and its size as a .tvl file");
    tip(form.cmdLOAD, "Loads a grid from a .tvl file (Ctrl+Z undoes it)");
    tip(form.cmdTOGGLE, "Switches between 12 columns by 10 rows and 15 by 8 (Ctrl+Z undoes it)");
    tip(form.cmdCOPY, "Copies the output text to the clipboard (Ctrl+Shift+C copies it as emoji, or for the chat last chosen in Copy for)");
}

void describeCurrent(frmMAIN& form)
{
    // The code is read from the editor, not from the text box, so the editor must hold the new
    // code before this is called.
    form.picCURRENT->setName(QStringLiteral("Current: ") + describeCode(form.editor().palette(), form.editor().currentCode()));
}

} // namespace tavolin
