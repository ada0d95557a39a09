/*
 * Puts codes into words and hands those words to the controls as names, values and tooltips. The
 * palette boxes, the grid boxes and the current box all take their wording from describeCode, so a
 * code reads the same wherever it appears. The texts of describeControls do not depend on the
 * grid, while describeCells and describeCurrent read the editor's present state and must run again
 * once it changes. The edit entries added to a menu run as window commands and take their enabled
 * state from the history.
 */
#include "ui/frmmain.h"

// What the window tells those who cannot see it or do not know it yet: the
// accessible names of the picture boxes, and the tooltips of the grid boxes
// and the buttons, with the keys and gestures that reach each feature.

#include "emoji/emoji_table.h"
#include "ui/picture_box.h"

#include <QMenu>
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

// Tries the most specific wording first: blank, then the palette's entry, then the emoji table,
// and last the bare code. A code found in both palette and table therefore gets the palette's
// wording.
QString frmMAIN::describeCode(const std::string& code) const
{
    if (code.empty())
        return QStringLiteral("blank");
    if (const PaletteEntry* e = m_palette.find(code))
        return QString::fromStdString(e->code + " " + e->shows);
    // Index 0 is a valid emoji; only a negative result means that none was found.
    if (const int emoji = findEmoji(code); emoji >= 0)
        return QString::fromStdString(code + " " + std::string(emojiAt(emoji).name));
    return QString::fromStdString(code);
}

void frmMAIN::describeControls()
{
    for (PictureBox* box : picICON) {
        const PaletteEntry& e = m_palette.entry(box->index());
        const QString name = describeCode(e.code);
        box->setName(name);
        box->setToolTip(e.code.empty() ? QStringLiteral("Blank") : name);
    }
    auto tip = [](QPushButton* b, const char* text) { b->setToolTip(QString::fromUtf8(text)); };
    tip(cmdCLEAR, "Clears every cell (Alt+C; Ctrl+Z undoes it)");
    tip(cmdFILL, "Paints every blank cell with the current emoticon (Ctrl+Z undoes it)");
    tip(cmdCLEARMATCH, "Clears every cell holding exactly the current code (Ctrl+Z undoes it)");
    tip(cmdSAVE, "Saves the grid and its size as a .tvl file");
    tip(cmdLOAD, "Loads a grid from a .tvl file (Ctrl+Z undoes it)");
    tip(cmdTOGGLE, "Switches between 12 columns by 10 rows and 15 by 8 (Ctrl+Z undoes it)");
    tip(cmdCOPY, "Copies the output text to the clipboard (Ctrl+Shift+C copies it as emoji, or for the chat last chosen in Copy for)");
}

// Boxes outside `cells` keep their old texts. A name also depends on the column count, so a change
// of layout needs every cell passed: cell 17 is row 2, column 6 at 12 columns, but row 2, column 3
// at 15.
void frmMAIN::describeCells(const CellSet& cells)
{
    const int columns = GridLayout::columnsFor(m_editor->SizeMode());
    for (int i = 0; i < kCellCount; ++i) {
        if (!cells.test(static_cast<size_t>(i)))
            continue;
        PictureBox* box = picVAL[static_cast<size_t>(i)];
        const std::string& code = m_editor->cell(i).code;
        const QString holds = describeCode(code);
        // The cell's text goes in last, because a later arg() would replace any "%1" that a code
        // happens to contain.
        box->setName(QStringLiteral("row %1, column %2: %3").arg(i / columns + 1).arg(i % columns + 1).arg(holds));
        const PaletteEntry* entry = m_palette.find(code);
        // -1 stands for a code that the palette does not hold.
        box->setValue(entry ? entry->index : -1);
        box->setToolTip(holds.left(1).toUpper() + holds.mid(1) + QLatin1Char('\n') + gridBoxHints());
    }
}

void frmMAIN::addEditEntries(QMenu* menu)
{
    // The keys themselves are the window's shortcuts, which work without the
    // menu; here they are shown where a user finds them.
    QAction* undo = menu->addAction(QStringLiteral("Undo"), this, asCommand(literals::kUndo, [this] { historyStep(false); }));
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = menu->addAction(QStringLiteral("Redo"), this, asCommand(literals::kUndo, [this] { historyStep(true); }));
    redo->setObjectName(QStringLiteral("actRedo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    menu->addSeparator();
    QAction* paste =
        menu->addAction(QStringLiteral("Paste codes"), this, asCommand(literals::kPaste, [this] { pasteIntoGrid(); }));
    paste->setObjectName(QStringLiteral("actPasteCodes"));
    paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    menu->addSeparator();
    // With a wider context these keys would clash with the window's own shortcuts, and Qt triggers
    // neither action when a key is ambiguous.
    for (QAction* a : {undo, redo, paste})
        a->setShortcutContext(Qt::WidgetShortcut); // the keys belong to the window and the boxes
    // Undo and redo are brought up to date only as the menu opens, so edits made while it is
    // closed need not touch them.
    connect(menu, &QMenu::aboutToShow, this, [this, undo, redo] {
        undo->setEnabled(m_history->canUndo());
        redo->setEnabled(m_history->canRedo());
    });
}

void frmMAIN::describeCurrent()
{
    picCURRENT->setName(QStringLiteral("Current: ") + describeCode(m_editor->currentCode()));
}

} // namespace tavolin
