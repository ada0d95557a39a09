#include "ui/window/frmmain.h"

// The window's commands, in one table. Each is one action, made once: its
// keys work anywhere in the window, the menus that show it (the menu bar,
// the grid's menu) take its text, keys and tooltip from it, and it runs
// within the boundary of a command. A command a button holds clicks it.

#include "editor/drawing.h"
#include "ui/chat/chat_copy.h"
#include "ui/grid/grid_menu.h"
#include "ui/window/menu_bar.h"
#include "ui/window/text_box_keys.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavolin {

void frmMAIN::buildCommands()
{
    struct Command {
        const char* objectName;
        std::string_view text;
        QKeySequence keys;
        std::string_view literal; // what its warning names when memory runs short
        void (*run)(frmMAIN& window);
        QAction* frmMAIN::*kept; // where the window keeps it, or none
        bool move = false;       // a flip or shift, which the grid menu shows together
        bool zoom = false;       // a zoom of the grid, which the grid menu shows together
    };
    // The flips and shifts hold Alt+Shift, which no text box and no other
    // command of the window takes.
    using R = Rearrangement;
    const auto move = [](R r) { return rearrangementName(r); };
    const auto key = [](QKeyCombination k) { return QKeySequence(k); };
    const Command commands[] = {
        // The buttons' commands, and the ones before them.
        {"actLoad", "Load...", QKeySequence(QKeySequence::Open), literals::kLoadFile,
         [](frmMAIN& w) { w.cmdLOAD->click(); }, nullptr},
        // Always asks for the file and its type (Brennick Files, or blank cells kept).
        {"actSave", "Save as...", QKeySequence(QKeySequence::Save), literals::kSaveFile,
         [](frmMAIN& w) { w.cmdSAVE->click(); }, nullptr},
        {"actQuit", "Quit", key(Qt::CTRL | Qt::Key_Q), literals::kMenuBar, [](frmMAIN& w) { w.close(); }, nullptr},
        // Undo, redo and paste act where the keyboard is: a text box's own,
        // else the grid's.
        {"actEditUndo", "Undo", key(Qt::CTRL | Qt::Key_Z), literals::kUndo,
         [](frmMAIN& w) {
             if (!textBoxUndo(w, false))
                 w.historyStep(false);
         },
         nullptr},
        {"actEditRedo", "Redo", key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), literals::kUndo,
         [](frmMAIN& w) {
             if (!textBoxUndo(w, true))
                 w.historyStep(true);
         },
         nullptr},
        {"actEditPaste", "Paste", QKeySequence(QKeySequence::Paste), literals::kPaste,
         [](frmMAIN& w) {
             if (!textBoxPaste(w))
                 w.pasteIntoGrid();
         },
         nullptr},
        // Ctrl+C in a text box copies what is selected there; on the grid,
        // the selected cells when there are any.
        {"actCopy", "Copy to clipboard", key(Qt::CTRL | Qt::Key_C), literals::kCopyClick,
         [](frmMAIN& w) {
             if (!w.copySelectedCells())
                 w.cmdCOPY->click();
         },
         nullptr},
        {"actToggle", "Toggle grid size", key(Qt::CTRL | Qt::Key_T), literals::kToggleClick,
         [](frmMAIN& w) { w.cmdTOGGLE->click(); }, nullptr},
        {"actFillBlanks", "Fill blanks with current", QKeySequence(), literals::kFillClick,
         [](frmMAIN& w) { w.cmdFILL->click(); }, nullptr},
        {"actClearMatching", "Clear items matching current", QKeySequence(), literals::kClearMatchClick,
         [](frmMAIN& w) { w.cmdCLEARMATCH->click(); }, nullptr},
        // Alt+C is the button's own key.
        {"actClearAll", "Clear all", QKeySequence(), literals::kClearClick, [](frmMAIN& w) { w.cmdCLEAR->click(); },
         nullptr},
        {"actShowMenuBar", "Show menu bar", key(Qt::CTRL | Qt::SHIFT | Qt::Key_M), literals::kMenuBar,
         [](frmMAIN& w) { w.setMenuBarShown(!w.menuBarShown()); }, nullptr},
        {"actOpenMenuBar", "Open the menu bar", key(Qt::Key_F10), literals::kMenuBar,
         [](frmMAIN& w) { w.m_menuBar->openFirstMenu(); }, nullptr},
        {"actKeyboardShortcuts", "Keyboard shortcuts", QKeySequence(QKeySequence::HelpContents), literals::kMenuBar,
         [](frmMAIN& w) { w.showKeyboardShortcuts(); }, nullptr},
        {"actAbout", "About Tavolin", QKeySequence(), literals::kMenuBar, [](frmMAIN& w) { w.showAbout(); }, nullptr},
        // The picture commands and the rest.
        {"actSavePicture", "Save picture...", QKeySequence(Qt::CTRL | Qt::Key_E), literals::kSavePicture,
         [](frmMAIN& w) { w.savePicture(); }, &frmMAIN::m_actSavePicture},
        {"actCopyAsPicture", "Copy as picture", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
         literals::kSavePicture, [](frmMAIN& w) { w.copyAsPicture(); }, &frmMAIN::m_actCopyAsPicture},
        {"actMakeFromPicture", "Make from picture...", QKeySequence(Qt::CTRL | Qt::Key_M), literals::kMakeMosaic,
         [](frmMAIN& w) { w.makeFromPicture(); }, &frmMAIN::m_actMakeFromPicture},
        {"actCopyForLastTarget", "Copy for the last chat", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
         kCopyForChatLiteral, [](frmMAIN& w) { w.copyForLastTarget(); }, nullptr},
        {"actText", "Text...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), literals::kText,
         [](frmMAIN& w) { w.askForText(); }, &frmMAIN::m_actText},
        {"actMoreEmoji", "More emoji...", QKeySequence(Qt::CTRL | Qt::Key_Period), literals::kEmoji,
         [](frmMAIN& w) { w.openEmojiPicker(); }, &frmMAIN::m_actMoreEmoji},
        {"actFlipLeftRight", move(R::FlipLeftRight), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_H),
         literals::kRearrange, [](frmMAIN& w) { w.rearrangeGrid(R::FlipLeftRight); }, nullptr, true},
        {"actFlipTopBottom", move(R::FlipTopBottom), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_V),
         literals::kRearrange, [](frmMAIN& w) { w.rearrangeGrid(R::FlipTopBottom); }, nullptr, true},
        {"actShiftLeft", move(R::ShiftLeft), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Left), literals::kRearrange,
         [](frmMAIN& w) { w.rearrangeGrid(R::ShiftLeft); }, nullptr, true},
        {"actShiftRight", move(R::ShiftRight), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Right),
         literals::kRearrange, [](frmMAIN& w) { w.rearrangeGrid(R::ShiftRight); }, nullptr, true},
        {"actShiftUp", move(R::ShiftUp), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Up), literals::kRearrange,
         [](frmMAIN& w) { w.rearrangeGrid(R::ShiftUp); }, nullptr, true},
        {"actShiftDown", move(R::ShiftDown), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Down), literals::kRearrange,
         [](frmMAIN& w) { w.rearrangeGrid(R::ShiftDown); }, nullptr, true},
        {"actZoomIn", "Zoom in", QKeySequence(QKeySequence::ZoomIn), literals::kZoom, [](frmMAIN& w) { w.zoomIn(); },
         nullptr, false, true},
        {"actZoomOut", "Zoom out", QKeySequence(QKeySequence::ZoomOut), literals::kZoom,
         [](frmMAIN& w) { w.zoomOut(); }, nullptr, false, true},
        {"actActualSize", "Actual size", QKeySequence(Qt::CTRL | Qt::Key_0), literals::kZoom,
         [](frmMAIN& w) { w.zoomToActualSize(); }, nullptr, false, true},
        {"actFitToWindow", "Fit to window", QKeySequence(), literals::kZoom,
         [](frmMAIN& w) { w.zoomToFit(); }, nullptr, false, true},
    };
    size_t moves = 0;
    for (const Command& c : commands) {
        const QString text = QString::fromUtf8(c.text.data(), qsizetype(c.text.size()));
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(c.objectName));
        if (c.keys == QKeySequence(QKeySequence::ZoomIn))
            // Ctrl and the key that holds plus, with or without the Shift it needs on many keyboards.
            action->setShortcuts({c.keys, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
        else if (c.keys == key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z))
            action->setShortcuts({c.keys, key(Qt::CTRL | Qt::Key_Y)});
        else
            action->setShortcut(c.keys);
        action->setToolTip(c.keys.isEmpty() ? QString(text)
                                            : QString(text).remove(QStringLiteral("...")) + QStringLiteral(" (") +
                                                  c.keys.toString(QKeySequence::NativeText) + QLatin1Char(')'));
        addAction(action);
        connect(action, &QAction::triggered, this, asCommand(c.literal, [this, run = c.run] { run(*this); }));
        if (c.kept)
            this->*c.kept = action;
        if (c.move)
            m_moveActions[moves++] = action;
        if (c.zoom)
            m_zoomActions.push_back(action);
    }
}

void frmMAIN::buildMenuBar()
{
    // Opening a menu makes the grid menu's entries (made when first asked
    // for) and brings them up to date as the grid menu's opening does; Fill
    // region there fills the region of the cell with the keyboard focus.
    m_menuBar = new MenuBar(
        *this, [this] { gridMenu(); },
        [this](QMenu*) {
            m_gridMenu->aimAt(picVAL->focusedCell());
            emit gridMenu()->aboutToShow();
        });
}

void frmMAIN::offerKeptGrid()
{
    const std::vector<PastGrid> grids = m_kept->pastGrids();
    if (grids.empty())
        return;
    // The newest, which Restore brings back; the menus list the others.
    const QDateTime& kept = grids.front().kept;
    const QString when = kept.isValid() ? QStringLiteral(" from ") + kept.toString(QStringLiteral("HH:mm")) : QString();
    m_menuBar->offer(QStringLiteral("An unsaved grid%1 was kept").arg(when), QStringLiteral("Unsaved grid%1").arg(when),
                     QStringLiteral("Restore"), [this] {
        command(literals::kLoadFile, [this] {
            if (m_kept->restore())
                tell(QStringLiteral("Restored the unsaved grid (Ctrl+Z takes it away again)"));
        });
    });
    // Restored from a menu, the offer goes.
    gridMenu();
    if (QAction* restore = findChild<QAction*>(QStringLiteral("actRestoreUnsaved")))
        connect(restore, &QAction::triggered, this, [this] {
            if (!m_kept->canRestore())
                m_menuBar->withdraw();
        });
}

QMenuBar* frmMAIN::menuBar() const
{
    return m_menuBar->bar();
}

bool frmMAIN::menuBarShown() const
{
    return m_menuBar->shown();
}

void frmMAIN::setMenuBarShown(bool on)
{
    m_menuBar->setShown(on);
    if (m_sizing)
        m_sizing->menuBarChanged();
}

void frmMAIN::tell(const QString& word)
{
    if (m_menuBar)
        m_menuBar->tell(word);
}

QLabel* frmMAIN::actionWord() const
{
    return m_menuBar->word();
}

void frmMAIN::showKeyboardShortcuts()
{
    // Every command with keys, from the menus, then what the mouse and the
    // keys do on the palette and the grid.
    QString text;
    m_menuBar->fill();
    for (QAction* menu : menuBar()->actions()) {
        QString lines;
        for (QAction* a : menu->menu()->actions()) {
            const QList<QKeySequence> keys = a->shortcuts();
            if (a->isSeparator() || keys.isEmpty())
                continue;
            QStringList spelled;
            for (const QKeySequence& k : keys)
                spelled << k.toString(QKeySequence::NativeText);
            lines += QStringLiteral("  %1\t%2\n").arg(spelled.join(QStringLiteral(" or ")), a->text().remove('&'));
        }
        if (!lines.isEmpty())
            text += menu->text().remove('&') + QLatin1Char('\n') + lines + QLatin1Char('\n');
    }
    text += QStringLiteral(
        "The window\n"
        "  Alt+C\tClear all\n"
        "  Alt, F10\tthe menu bar; Alt and a menu's underlined letter opens it\n"
        "  Tab, Shift+Tab\tthe next or last control\n\n"
        "The palette\n"
        "  Click, Space\tchoose the emoticon\n"
        "  Arrow keys\tthe next box\n\n"
        "The grid\n"
        "  Click, Space\tpaint with the current emoticon\n"
        "  Drag\tpaint a stroke\n"
        "  Ctrl+click, Ctrl+Space\tfill the region of that code\n"
        "  Shift+drag\ta line; Ctrl+Shift+drag: a rectangle (Escape cancels)\n"
        "  Right click\tpick the cell's emoticon\n"
        "  Shift+right click, menu key, Shift+F10\tthe grid menu\n"
        "  Ctrl+wheel\tzoom\n"
        "  Arrow keys\tthe next cell\n"
        "  Drop a .tvl file\tload it; drop a picture on the grid: make a mosaic of it\n");
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("keyboardShortcuts"));
    dialog.setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QPlainTextEdit(text, &dialog);
    list->setObjectName(QStringLiteral("txtShortcuts"));
    list->setAccessibleName(QStringLiteral("Keys and mouse gestures"));
    list->setReadOnly(true);
    list->setTabStopDistance(list->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 34);
    list->setMinimumSize(560, 420);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
}

void frmMAIN::showAbout()
{
    QMessageBox::about(this, QStringLiteral("About Tavolin"),
                       QStringLiteral("Tavolin-- by Vennaby\n\nPictures made of emoji for chats: pick an emoticon, "
                                      "paint the grid, copy its text and paste it into a chat."));
}

} // namespace tavolin
