#include "ui/window/text_box_keys.h"

#include "ui/window/frmmain.h"

#include <QApplication>
#include <QLineEdit>

namespace tavolin {

bool textBoxUndo(frmMAIN& form, bool redo)
{
    // The text boxes keep their own undo; a key they do not take themselves
    // still acts on them while they have the focus.
    QWidget* focus = QApplication::focusWidget();
    if (focus == form.txtOUT) {
        redo ? form.txtOUT->redo() : form.txtOUT->undo();
        return true;
    }
    if (focus == form.txtCURRENT) {
        redo ? form.txtCURRENT->redo() : form.txtCURRENT->undo();
        return true;
    }
    return false;
}

bool textBoxPaste(frmMAIN& form)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == form.txtCURRENT)
        form.txtCURRENT->paste();
    else if (focus == form.txtOUT)
        form.txtOUT->paste();
    else
        return false;
    return true;
}

} // namespace tavolin
