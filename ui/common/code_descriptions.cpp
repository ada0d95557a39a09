/*
 * Puts a grid code into words. describeCode settles the blank case first, then asks the palette,
 * then the emoji table, and falls back to the code itself; gridCellToolTip sets that answer above
 * a fixed list of gestures.
 */
#include "ui/common/code_descriptions.h"

#include "emoji/emoji_table.h"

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
    // Index 0 is a valid emoji, so only a negative result means none was found.
    if (const int emoji = findEmoji(code); emoji >= 0)
        return QString::fromStdString(code + " " + std::string(emojiAt(emoji).name));
    return QString::fromStdString(code);
}

QString gridCellToolTip(const Palette& palette, const std::string& code)
{
    const QString holds = describeCode(palette, code);
    // Only the first character is raised: "blank" becomes "Blank".
    return holds.left(1).toUpper() + holds.mid(1) + QLatin1Char('\n') + gridBoxHints();
}

} // namespace tavolin
