/*
 * Splits and copies the session's picture as chat text for a chosen chat target, and offers the
 * menus for choosing the target and the background emoji. The target and background are read from
 * the settings at construction and written back on each choice, so they outlast the program. A
 * copy puts the first part on the clipboard; when there are more parts, or a row is too long, a
 * window is built with a Copy button per part. That window, its list of shown parts and its target
 * are shared state: showParts must fill them before partCopied writes any text.
 */
#include "ui/chat/chat_copy.h"

#include "picture/qt_text.h"
#include "ui/chat/clipboard.h"
#include "ui/state/settings_table.h"
#include "ui/common/warning_box.h"

#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavolin {

ChatCopy::ChatCopy(QWidget* window, const Session& session, CommandRunner run, std::function<void()> copyAsEmoji)
    : QObject(window), m_window(window), m_session(session), m_editor(session.editor()), m_run(std::move(run)),
      m_copyAsEmoji(std::move(copyAsEmoji))
{
    // An unknown target name falls back to Classic. A saved background of "current" counts only if
    // its saved code still reads as one; otherwise, as for any other word, the white square is
    // used.
    const std::string name = settings::kChatTarget.get().toStdString();
    m_last = chatTargetNamed(name).value_or(ChatTarget::Classic);
    const QString which = settings::kChatBackground.get();
    const std::string code = codeFromText(settings::kChatBackgroundCode.get().toStdString());
    m_choices.background = which == QLatin1String("black")                     ? std::string(kBlackBackground)
                           : which == QLatin1String("current") && !code.empty() ? code
                                                                                : std::string(kWhiteBackground);
}

void ChatCopy::addEntries(QMenu* menu)
{
    menu->addSeparator();
    m_copyMenu = menu->addMenu(QStringLiteral("Copy for"));
    m_copyMenu->setObjectName(QStringLiteral("menuCopyFor"));
    // Each entry says whether the text fits now.
    connect(m_copyMenu, &QMenu::aboutToShow, this, [this] { m_run(kCopyForChatLiteral, [&] { fillCopyMenu(); }); });
    // Filled here as well, so the submenu has its entries before it is first opened.
    fillCopyMenu();

    QMenu* backgrounds = menu->addMenu(QStringLiteral("Background emoji"));
    backgrounds->setObjectName(QStringLiteral("menuBackgroundEmoji"));
    m_backgrounds = new QActionGroup(backgrounds);
    // The handler keeps the pointer `which`, not a copy of its text, so callers must pass string
    // literals, which live as long as the program.
    auto entry = [&](const char* name, const QString& label, const char* which) {
        QAction* a = backgrounds->addAction(label);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        m_backgrounds->addAction(a);
        connect(a, &QAction::triggered, this,
                [this, which] { m_run(kCopyForChatLiteral, [&] { chooseBackground(QString::fromLatin1(which)); }); });
        return a;
    };
    QAction* white = entry("actBackgroundWhite", fromUtf8(kWhiteBackground) + QStringLiteral(" White square"), "white");
    QAction* black = entry("actBackgroundBlack", fromUtf8(kBlackBackground) + QStringLiteral(" Black square"), "black");
    m_currentBackground = entry("actBackgroundCurrent", QStringLiteral("The current emoticon"), "current");
    // setChecked does not emit triggered, so marking the restored choice does not run
    // chooseBackground or write the settings again.
    const std::string& background = m_choices.background;
    const bool isWhite = background == kWhiteBackground, isBlack = background == kBlackBackground;
    (isWhite ? white : isBlack ? black : m_currentBackground)->setChecked(true);
    if (!isWhite && !isBlack)
        m_currentBackground->setText(QStringLiteral("The current emoticon (") + fromUtf8(background) + ')');
}

void ChatCopy::chooseBackground(const QString& which)
{
    // The background takes a copy of the code as it is now. Picking another emoticon in the editor
    // later does not change it until this entry is chosen again.
    const std::string& current = m_editor.currentCode();
    if (which == QLatin1String("current") && !current.empty()) {
        m_choices.background = current;
        settings::kChatBackgroundCode.set(fromUtf8(current));
        settings::kChatBackground.set(which);
        if (m_currentBackground)
            m_currentBackground->setText(QStringLiteral("The current emoticon (") + fromUtf8(current) + ')');
        return;
    }
    // The blank entry as the current emoticon means no background of its own.
    const bool black = which == QLatin1String("black");
    m_choices.background = black ? kBlackBackground : kWhiteBackground;
    settings::kChatBackground.set(black ? which : QStringLiteral("white"));
    // Qt has already checked the entry that was clicked, so when "current" falls back to white the
    // mark must be moved. The white entry is the first one addEntries puts in the group; the order
    // there matters.
    if (m_backgrounds && !black)
        m_backgrounds->actions().constFirst()->setChecked(true);
}

void ChatCopy::fillCopyMenu()
{
    // Clearing deletes the entries of the last opening, which the menu owns; without it they would
    // pile up each time. The text is then split anew for each target, so the labels follow the
    // picture and background of the moment.
    m_copyMenu->clear();
    for (const ChatTargetInfo& t : chatTargets()) {
        const ChatParts parts = m_session.copyFor(t.target, m_choices);
        QAction* a = m_copyMenu->addAction(fromUtf8(describeChatParts(parts, t.target)));
        a->setObjectName(QStringLiteral("actCopyFor_") + fromUtf8(t.name));
        a->setCheckable(true);
        a->setChecked(t.target == m_last);
        // The handler runs long after this loop, so it holds the target by value.
        const ChatTarget target = t.target;
        connect(a, &QAction::triggered, this, [this, target] { m_run(kCopyForChatLiteral, [&] { copyFor(target); }); });
    }
}

void ChatCopy::copyFor(ChatTarget target)
{
    m_last = target;
    settings::kChatTarget.set(fromUtf8(chatTargetInfo(target).name));
    const ChatParts parts = m_session.copyFor(target, m_choices);
    setClipboardText(fromUtf8(parts.parts.front()));
    // With three parts, part 1 is already on the clipboard, the window opens and partCopied(0)
    // marks it. A single part with a row too long opens the window too, since its warning is shown
    // there.
    if (parts.parts.size() > 1 || !parts.rowsTooLong.empty()) {
        showParts(target, parts);
        partCopied(0);
        return;
    }
    // A window left from an earlier copy lists parts that no longer match the clipboard.
    if (m_partsWindow)
        m_partsWindow->hide();
    if (m_tell)
        m_tell(QStringLiteral("Copied for ") + fromUtf8(describeChatParts(parts, target)));
}

void ChatCopy::copyForLastTarget()
{
    // Classic goes to the callback given at construction, not through copyFor, so it leaves the
    // settings and the parts window alone.
    if (m_last == ChatTarget::Classic)
        m_copyAsEmoji();
    else
        copyFor(m_last);
}

// Builds the window afresh but leaves the introduction and the part labels empty; the caller must
// follow with partCopied, which writes them.
void ChatCopy::showParts(ChatTarget target, const ChatParts& parts)
{
    const ChatTargetInfo& info = chatTargetInfo(target);
    // This also deletes the old labels that m_shownParts points to, so the list is replaced below
    // before anything uses it.
    delete m_partsWindow;
    m_partsWindow = new QDialog(m_window);
    m_partsWindow->setObjectName(QStringLiteral("partsWindow"));
    m_partsWindow->setWindowTitle(QStringLiteral("Parts for ") + fromUtf8(info.title));
    auto* layout = new QVBoxLayout(m_partsWindow);
    m_partsIntro = new QLabel(m_partsWindow);
    m_partsIntro->setObjectName(QStringLiteral("lblPartsIntro"));
    m_partsIntro->setWordWrap(true);
    layout->addWidget(m_partsIntro);
    if (!parts.rowsTooLong.empty()) {
        auto* tooLong = new QLabel(fromUtf8(describeChatParts(parts, target)) +
                                       (parts.rowsTooLong.size() == 1
                                            ? QStringLiteral(": it is a part of its own, not cut, and the chat may "
                                                             "refuse it.")
                                            : QStringLiteral(": each is a part of its own, not cut, and the chat may "
                                                             "refuse them.")),
                                   m_partsWindow);
        tooLong->setObjectName(QStringLiteral("lblRowTooLong"));
        tooLong->setWordWrap(true);
        layout->addWidget(tooLong);
    }
    m_partsTarget = target;
    m_shownParts.assign(parts.parts.size(), {});
    auto* grid = new QGridLayout;
    int row = 1;
    for (size_t p = 0; p < parts.parts.size(); ++p) {
        ShownPart& shown = m_shownParts[p];
        const QString& partText = fromUtf8(parts.parts[p]);
        shown.firstRow = row;
        // Rows are numbered from 1 and counted by line breaks, a part without any counting as one
        // row. A first part with 12 breaks is rows 1 to 12, and the next starts at row 13.
        shown.lastRow = row + std::max(int(partText.count(QLatin1Char('\n'))), 1) - 1;
        row = shown.lastRow + 1;
        shown.count = parts.counts[p];
        const QString n = QString::number(p + 1);
        shown.label = new QLabel(m_partsWindow);
        shown.label->setObjectName(QStringLiteral("lblPart") + n);
        auto* copy = new QPushButton(QStringLiteral("Copy"), m_partsWindow);
        copy->setObjectName(QStringLiteral("cmdCopyPart") + n);
        copy->setAccessibleName(QStringLiteral("Copy part ") + n);
        shown.label->setBuddy(copy);
        // The handler keeps its own copy of the part's text, so the button still gives the picture
        // as it was split, even after later edits. It calls partCopied and not showParts, which
        // would delete the button during its own click.
        connect(copy, &QPushButton::clicked, this, [this, partText, p] {
            m_run(kCopyForChatLiteral, [&] {
                setClipboardText(partText);
                partCopied(p);
            });
        });
        grid->addWidget(shown.label, int(p), 0);
        grid->addWidget(copy, int(p), 1);
    }
    layout->addLayout(grid);
    auto* close = new QPushButton(QStringLiteral("Close"), m_partsWindow);
    close->setObjectName(QStringLiteral("cmdClose"));
    // Closing only hides the dialog, so m_partsWindow stays valid for the next copy.
    connect(close, &QPushButton::clicked, m_partsWindow, &QDialog::close);
    layout->addWidget(close, 0, Qt::AlignRight);
    m_partsWindow->show();
    m_partsWindow->raise();
    m_partsWindow->activateWindow();
}

// `copied` counts from 0 and must be below the number of shown parts.
void ChatCopy::partCopied(size_t copied)
{
    const ChatTargetInfo& info = chatTargetInfo(m_partsTarget);
    const QString title = fromUtf8(info.title), count = QString::number(m_shownParts.size());
    const QString limit = fromUtf8(groupedNumber(info.limit));
    m_shownParts[copied].copied = true;
    const auto rows = [](const ShownPart& part) {
        return part.firstRow == part.lastRow ? QStringLiteral("row %1").arg(part.firstRow)
                                             : QStringLiteral("rows %1 to %2").arg(part.firstRow).arg(part.lastRow);
    };
    // The index counts from 0 and the text from 1: after part 1 of 3, `copied` is 0 and the text
    // names part 2.
    const QString next = copied + 1 < m_shownParts.size()
                             ? QStringLiteral(" Then copy part %1 and paste it.").arg(copied + 2)
                             : QStringLiteral(" That was the last part.");
    // One arg call with all the strings fills the places in a single pass, so a percent sign in a
    // title is not taken for a place.
    m_partsIntro->setText(QStringLiteral("The picture needs %1 %2 messages: paste them in order, one message each. "
                                         "Part %3 is on the clipboard.%4")
                              .arg(count, title, QString::number(copied + 1), next));
    // Every label is rewritten because the clipboard mark moves: once part 2 is copied, part 1
    // changes from "on the clipboard" to "copied" and keeps its tick.
    for (size_t p = 0; p < m_shownParts.size(); ++p) {
        const ShownPart& part = m_shownParts[p];
        QString line = QStringLiteral("Part %1, %2: %3 of %4")
                           .arg(QString::number(p + 1), rows(part), fromUtf8(groupedNumber(part.count)), limit);
        if (p == copied)
            line += QStringLiteral(" \u2014 on the clipboard");
        else if (part.copied)
            line += QStringLiteral(" \u2014 copied");
        part.label->setText((part.copied ? QStringLiteral("\u2713 ") : QStringLiteral("    ")) + line);
    }
    if (m_tell)
        m_tell(QStringLiteral("Copied part %1 of %2 for %3: %4 of %5")
                   .arg(QString::number(copied + 1), count, title, fromUtf8(groupedNumber(m_shownParts[copied].count)),
                        limit));
}

} // namespace tavolin
