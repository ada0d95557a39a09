#include "ui/window/control_descriptions.h"

#include "ui/window/frmmain.h"

// What the window tells those who cannot see it or do not know it yet: the
// accessible names of the picture boxes, and the tooltips of the grid cells
// and the buttons, with the keys and gestures that reach each feature.

#include "emoji/emoji_table.h"
#include "ui/common/picture_box.h"

#include <QPushButton>

namespace tavolin {

namespace {

const QString& gridBoxHints()
{
    static const QString hints = QStringLiteral(
        "Click or Space: paint with the current emoticon\n"
        "Ctrl+click or Ctrl+Space: fill the region of this code\n"
        "Shift+drag: line; Ctrl+Shift+drag: rectangle (Escape cancels)\n"
        "Right click: pick\n"
        "Shift+right click, the menu key or Shift+F10: grid menu (undo, redo, paste codes, drawing, pictures)");
    return hints;
}

} // namespace

QString describeCode(const Palette& palette, const std::string& code)
{
    if (code.empty())
        return QStringLiteral("blank");
    if (const PaletteEntry* e = palette.find(code))
        return QString::fromStdString(e->code + " " + e->shows);
    if (const int emoji = findEmoji(code); emoji >= 0)
        return QString::fromStdString(code + " " + std::string(emojiAt(emoji).name));
    return QString::fromStdString(code);
}

void describeControls(frmMAIN& form)
{
    const Palette& palette = form.editor().palette();
    for (PictureBox* box : form.picICON) {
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

QString gridCellToolTip(const Palette& palette, const std::string& code)
{
    const QString holds = describeCode(palette, code);
    return holds.left(1).toUpper() + holds.mid(1) + QLatin1Char('\n') + gridBoxHints();
}

void describeCurrent(frmMAIN& form)
{
    form.picCURRENT->setName(QStringLiteral("Current: ") + describeCode(form.editor().palette(), form.editor().currentCode()));
}

} // namespace tavolin
