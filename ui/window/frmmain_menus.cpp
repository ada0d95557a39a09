/*
 * Wires up the window's menus and holds the copy, text, paste and rearranging commands they start.
 * Setup makes the table of actions first, then the chat copier, the selection commands and the
 * traced picture, and last the grid menu, which is handed what the earlier ones made. The menu
 * gets callbacks rather than values for what can change, so it reads the window's state when it
 * asks. The commands then work on the editor, the floating selection or the clipboard, and those
 * that would disturb a drawing gesture return early while one is under way.
 */
#include "ui/window/frmmain.h"

// The window's menus: the grid's context menu, which offers the picture
// commands, and the output box's, with Copy as emoji; and the copies for
// chats.

#include "editor/paste.h"
#include "ui/chat/chat_copy.h"
#include "ui/chat/clipboard.h"
#include "ui/grid/grid_widget.h"
#include "ui/mosaic/mosaic_choices.h"
#include "ui/emoji/custom_emoji_folders.h"
#include "ui/grid/grid_menu.h"
#include "ui/grid/grid_size_dialog.h"
#include "ui/grid/text_dialog.h"
#include "ui/window/trace_picture.h"
#include "ui/window/menu_bar.h"
#include "editor/pixel_font.h"
#include "editor/selection.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>

namespace tavolin {

// The menu bar, the picture commands, the editor, the grid and the output box must exist before
// this runs, since it uses them at once. The emoji and custom emoji objects are reached only
// inside a callback.
void frmMAIN::buildMenus()
{
    // Must come first: it sets the action members that the grid menu is given below, which would
    // still be null otherwise.
    buildCommands();
    // Found by the object name given in the command table; a name changed there alone would yield
    // null here.
    m_menuBar->setShowAction(findChild<QAction*>(QStringLiteral("actShowMenuBar")));
    // Ctrl+Shift+C copies for the chat last chosen in "Copy for" (a command
    // of the table); for the classic output text (the default) that is Copy
    // as emoji, which has no keys of its own.
    m_actCopyAsEmoji = new QAction(QStringLiteral("Copy as emoji"), this);
    m_actCopyAsEmoji->setObjectName(QStringLiteral("actCopyAsEmoji"));
    connect(m_actCopyAsEmoji, &QAction::triggered, this, asCommand(literals::kCopyAsEmoji, [this] { copyAsEmoji(); }));
    // The one way the helpers run their work, so that memory running short inside them also ends
    // in the window's warning.
    const auto run = [this](std::string_view literal, const std::function<void()>& work) { this->command(literal, work); };
    m_chatCopy = new ChatCopy(this, *m_session, run, [this] { copyAsEmoji(); });
    m_chatCopy->setTell([this](const QString& word) { tell(word); });
    // Asked for through a callback, so a background chosen later is the one used.
    m_pictures->setChatBackground([this] { return m_chatCopy->background(); });
    m_selection = std::make_unique<SelectionCommands>(
        *this, *m_editor, *picVAL,
        [this] { return CopiedCellsChat{m_chatCopy->lastTarget(), m_chatCopy->background()}; }, run);
    m_trace = std::make_unique<TracePicture>(*this, *picVAL, *m_dialogs, *m_warnings, run);
    m_gridMenu = std::make_unique<GridMenu>(
        GridMenu::Window{.window = this,
                         .run = run,
                         .historyStep = [this](bool redo) { historyStep(redo); },
                         .canStep = [this](bool redo) { return redo ? m_history->canRedo() : m_history->canUndo(); },
                         .paste = [this] { pasteIntoGrid(); },
                         .fillRegion = [this](int cell) { m_gestures->fillRegion(cell); },
                         .symmetry = [this] { return symmetry(); },
                         .setSymmetry = [this](Symmetry s) { setSymmetry(s); },
                         .gridSize = [this] { return m_editor->gridSize(); },
                         .kept = [this] { return m_kept.get(); },
                         .chatBackground = [] { return keptChatBackground(); },
                         .setChatBackground =
                             [this](std::uint32_t background) {
                                 keepChatBackground(background);
                                 picVAL->setBackground(chatBackgroundColour(background));
                             },
                         .chooseGridSize = [this] { chooseGridSize(); },
                         .drawingActions = {m_actText},
                         .selectionActions = m_selection->actions(),
                         .traceMenu = m_trace->menu(),
                         .addOtherEntries =
                             [this](QMenu* menu) {
                                 m_emoji->addEmojiEntries(menu, m_actMoreEmoji);
                                 m_customEmoji->addEntries(menu);
                                 m_chatCopy->addEntries(menu);
                             }},
        QList<QAction*>{m_actSavePicture, m_actCopyAsPicture, m_actMakeFromPicture}, m_moveActions, m_zoomActions);

    // The menus themselves are made when first asked for, not at start-up;
    // a grid box asks for its menu through its action signal.
    txtOUT->setContextMenuPolicy(Qt::CustomContextMenu);
    // Capturing the position by reference is sound because the command runs its work before it
    // returns.
    connect(txtOUT, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        command(literals::kOutputMenu, [&] { txtOUT->showMenuWith(m_actCopyAsEmoji, position); });
    });
}

// Has no boundary of its own; the action and the chat copier's callers supply it.
void frmMAIN::copyAsEmoji()
{
    setClipboardText(QString::fromStdString(toEmojiText(outputBoxText().toStdString(), m_session->palette())));
    tell(QStringLiteral("Copied as emoji"));
}

void frmMAIN::copyForLastTarget()
{
    m_chatCopy->copyForLastTarget();
}

} // namespace tavolin

namespace tavolin {

// Cancelling the dialog or choosing the present size leaves the editor untouched.
void frmMAIN::chooseGridSize()
{
    if (m_gestures->busy())
        return;
    // One undo step; the cells keep their rows and columns.
    if (const std::optional<GridSize> chosen = GridSizeDialog::ask(this, m_editor->gridSize());
        chosen && *chosen != m_editor->gridSize())
        m_editor->setGridSize(*chosen);
}

void frmMAIN::askForText()
{
    if (m_gestures->busy())
        return;
    if (const std::optional<TextDialog::Choice> chosen = TextDialog::ask(this, m_editor->gridSize()))
        drawText(chosen->text, chosen->font, chosen->background);
}

// Each false return comes before anything floats, so a refused text changes nothing.
bool frmMAIN::drawText(const std::string& text, const std::string& font, const std::optional<std::string>& background)
{
    const PixelFont* pixels = builtInFont(font);
    if (!pixels)
        return false;
    std::vector<char32_t> missing;
    // The namespace must be spelled out, because inside the class the plain name finds this method
    // instead.
    const TextPicture picture = tavolin::drawText(*pixels, codeFromText(text), &missing);
    // A single character the font lacks refuses the whole text, rather than drawing it with gaps.
    if (!missing.empty() || picture.columns == 0)
        return false;
    // It floats from the focused cell until a click or Enter puts it down.
    m_selection->tool().startFloating(textBlock(picture, m_editor->currentCode(), m_editor->currentPicture(), background),
                                      picVAL->focusedCell(), "text", m_gestures->symmetry());
    return true;
}

void frmMAIN::pasteIntoGrid()
{
    if (m_gestures->busy() || m_selection->tool().busy())
        return;
    // Cell 0 is a real cell and a negative number means the pointer is off the grid, so 0 pastes
    // there while -1 falls back to the focused cell.
    const int pointer = picVAL->cellAtGlobal(QCursor::pos());
    if (!m_selection->pasteCells(pointer >= 0 ? pointer : picVAL->focusedCell()))
        m_pictures->pasteIntoGrid();
}

bool frmMAIN::copySelectedCells()
{
    // False sends the Copy command on to the output text's button, so cells selected while the
    // focus is elsewhere are not what Ctrl+C copies.
    if (QApplication::focusWidget() != picVAL || !m_selection->tool().rect())
        return false;
    m_selection->copyCells();
    return true;
}

void frmMAIN::rearrangeGrid(Rearrangement r)
{
    if (m_selection->tool().rect())
        m_selection->tool().rearrange(r);
    else
        rearrange(*m_editor, r);
}

} // namespace tavolin
