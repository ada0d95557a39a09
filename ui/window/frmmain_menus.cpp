#include "ui/window/frmmain.h"

// The window's menus: the grid's context menu, which offers the picture
// commands, and the output box's, with Copy as emoji; and the copies for
// chats.

#include "editor/paste.h"
#include "ui/chat/chat_copy.h"
#include "ui/chat/clipboard.h"
#include "ui/grid/grid_widget.h"
#include "ui/mosaic/mosaic_choices.h"
#include "ui/emoji/custom_emoji.h"
#include "ui/grid/grid_menu.h"
#include "ui/grid/grid_size_dialog.h"
#include "ui/window/menu_bar.h"

#include <QMenu>

namespace tavolin {

void frmMAIN::buildMenus()
{
    buildCommands();
    m_menuBar->setShowAction(findChild<QAction*>(QStringLiteral("actShowMenuBar")));
    // Ctrl+Shift+C copies for the chat last chosen in "Copy for" (a command
    // of the table); for the classic output text (the default) that is Copy
    // as emoji, which has no keys of its own.
    m_actCopyAsEmoji = new QAction(QStringLiteral("Copy as emoji"), this);
    m_actCopyAsEmoji->setObjectName(QStringLiteral("actCopyAsEmoji"));
    connect(m_actCopyAsEmoji, &QAction::triggered, this, asCommand(literals::kCopyAsEmoji, [this] { copyAsEmoji(); }));
    const auto run = [this](std::string_view literal, const std::function<void()>& work) { this->command(literal, work); };
    m_chatCopy = new ChatCopy(this, *m_editor, run, [this] { copyAsEmoji(); });
    m_chatCopy->setTell([this](const QString& word) { tell(word); });
    m_pictures->setChatBackground([this] { return m_chatCopy->background(); });
    m_gridMenu = std::make_unique<GridMenu>(
        GridMenu::Window{.window = this,
                         .run = run,
                         .historyStep = [this](bool redo) { historyStep(redo); },
                         .canStep = [this](bool redo) { return redo ? m_history->canRedo() : m_history->canUndo(); },
                         .paste = [this] { pasteIntoGrid(); },
                         .fillRegion = [this](int cell) { m_gestures->fillRegion(cell); },
                         .mirror = [this] { return mirrorPainting(); },
                         .setMirror = [this](bool on) { setMirrorPainting(on); },
                         .kept = [this] { return m_kept.get(); },
                         .setChatBackground =
                             [this](std::uint32_t background) {
                                 keepChatBackground(background);
                                 picVAL->setBackground(chatBackgroundColour(background));
                             },
                         .chooseGridSize = [this] { chooseGridSize(); },
                         .warnings = m_warnings},
        QList<QAction*>{m_actSavePicture, m_actCopyAsPicture, m_actMakeFromPicture}, m_moveActions, *m_emoji,
        m_actMoreEmoji, *m_customEmoji, *m_chatCopy, m_zoomActions);

    // The menus themselves are made when first asked for, not at start-up;
    // a grid box asks for its menu through its action signal.
    txtOUT->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(txtOUT, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        command(literals::kOutputMenu, [&] { txtOUT->showMenuWith(m_actCopyAsEmoji, position); });
    });
}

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

void frmMAIN::chooseGridSize()
{
    if (m_gestures->busy())
        return;
    // One undo step; the cells keep their rows and columns.
    if (const std::optional<GridSize> chosen = GridSizeDialog::ask(this, m_editor->gridSize());
        chosen && *chosen != m_editor->gridSize())
        m_editor->setGridSize(*chosen);
}

} // namespace tavolin
