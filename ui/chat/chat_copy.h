#pragma once

#include "chat/parts_wording.h"
#include "editor/editor.h"
#include "session/session.h"
#include "ui/common/window_command.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QActionGroup;
class QDialog;
class QLabel;
class QMenu;
class QWidget;

namespace tavolin {

// Copying the grid for a chat: the grid menu's "Copy for" (one entry per
// target, each saying whether the text fits one message) and "Background
// emoji" (what a blank cell is written as), the window listing the parts of
// a text that needs several messages, and copying for the last target
// chosen. The last target and the background are kept between sessions.
// The part of a warning's text that names copying for a chat.
inline constexpr std::string_view kCopyForChatLiteral = ":Error in CopyForChat.  Error Message: ";

class ChatCopy : public QObject {
public:
    // `copyAsEmoji` is what copying for the classic target does from the
    // keyboard (the output text as emoji, as before targets were chosen);
    // the menu's entries run through `run`.
    // The parts are the session's (Session::copyFor).
    ChatCopy(QWidget* window, const Session& session, CommandRunner run, std::function<void()> copyAsEmoji);

    // Adds "Copy for" and "Background emoji" to the grid menu.
    void addEntries(QMenu* menu);
    // What a copy says it did, at the window's word (none: nothing).
    void setTell(std::function<void(const QString& word)> tell) { m_tell = std::move(tell); }

    // Copies the text for `target`: one message straight to the clipboard;
    // several, the first of them, with the parts window listing each.
    void copyFor(ChatTarget target);
    // Ctrl+Shift+C: the last target chosen; for classic (the default) the
    // output text as emoji.
    void copyForLastTarget();

    ChatTarget lastTarget() const { return m_last; }
    // The choices the text is written with, as kept (read once).
    const ChatChoices& choices() const { return m_choices; }
    // The code a blank cell is written as.
    const std::string& background() const { return m_choices.background; }
    // "white", "black" or "current": the background chosen.
    void chooseBackground(const QString& which);

    // The parts window, once a text needed several messages (else nullptr).
    QDialog* partsWindow() const { return m_partsWindow; }

private:
    void fillCopyMenu();
    void showParts(ChatTarget target, const ChatParts& parts);
    // Part `p` (0 on) of the parts shown is on the clipboard: the parts
    // window says so and marks it copied, and the word tells it.
    void partCopied(size_t p);

    QWidget* m_window;
    const Session& m_session;
    const Editor& m_editor;
    CommandRunner m_run;
    std::function<void()> m_copyAsEmoji;
    ChatTarget m_last = ChatTarget::Classic;
    ChatChoices m_choices;
    QMenu* m_copyMenu = nullptr;
    QActionGroup* m_backgrounds = nullptr;
    QAction* m_currentBackground = nullptr;
    QDialog* m_partsWindow = nullptr;
    std::function<void(const QString&)> m_tell;
    // The parts the parts window shows: for which target, each one's rows
    // and count, which were copied, and the labels that say so.
    struct ShownPart {
        int firstRow = 0, lastRow = 0; // 1 on
        size_t count = 0;
        bool copied = false;
        QLabel* label = nullptr;
    };
    ChatTarget m_partsTarget = ChatTarget::Classic;
    std::vector<ShownPart> m_shownParts;
    QLabel* m_partsIntro = nullptr;
};

} // namespace tavolin
