// "Copy for" and "Background emoji" in the real window's grid menu, the
// parts window, Ctrl+Shift+C for the last chat, and the choices kept between
// sessions; on the offscreen platform.
#include "../../editor/test_support.h"
#include "../../qt_support.h"
#include "chat/parts_wording.h"
#include "ui/chat/chat_copy.h"
#include "ui/window/frmmain.h"
#include "ui/common/picture_box.h"
#include "ui/state/settings_table.h"

#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavolin;

namespace {

QMenu* submenu(QMenu* menu, const QString& name)
{
    for (QAction* a : menu->actions()) {
        if (a->menu() && a->menu()->objectName() == name)
            return a->menu();
    }
    return nullptr;
}

QString repeated(const QString& s, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

} // namespace

class TestChatCopy : public QObject, public test::WindowFixture {
    Q_OBJECT

private slots:
    void init()
    {
        settings::kChatTarget.set(QString());
        settings::kChatBackground.set(QStringLiteral("white"));
        QVERIFY(openWindow());
    }
    void cleanup() { closeWindow(); }

    void copyForDiscordAndKeepIt()
    {
        w->editor().choosePaletteEntry(42); // (Y)
        w->editor().paintCell(0);
        w->editor().setCurrentCode("(odd)");
        w->editor().paintCell(1);
        QMenu* copyFor = submenu(w->gridMenu(), QStringLiteral("menuCopyFor"));
        QVERIFY(copyFor);
        emit copyFor->aboutToShow();
        QStringList entries;
        for (QAction* a : copyFor->actions())
            entries << a->text();
        // 👍 is 1 code point, (odd) 5, then the blanks and the line ends;
        // Slack and GitHub write ":+1:" and ":white_large_square:", GitHub
        // a backslash before every line end but the last and before each of
        // (odd)'s parentheses, Matrix escapes LF.
        QCOMPARE(entries, QStringList({"Classic: the output text", "Discord: 1 message, 134 of 2,000",
                                       "Slack: 1 message, 2,379 of 4,000", "Telegram: 1 message, 135 of 4,096",
                                       "WhatsApp: 1 message, 134 of 65,536", "Matrix: 1 message, 383 of 60,000",
                                       "GitHub: 1 message, 2,390 of 65,536"}));
        test::actionIn(copyFor, QStringLiteral("actCopyFor_discord"))->trigger();
        const QString expected = QStringLiteral("👍(odd)") + repeated(QStringLiteral("⬜"), 10) + '\n' +
                                 repeated(repeated(QStringLiteral("⬜"), 12) + '\n', 9);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QVERIFY(!w->chatCopy().partsWindow());

        // Ctrl+Shift+C copies for Discord now, and so in the next session.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(w->picVAL, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        closeWindow();
        QVERIFY(openWindow());
        QCOMPARE(w->chatCopy().lastTarget(), ChatTarget::Discord);
        emit submenu(w->gridMenu(), QStringLiteral("menuCopyFor"))->aboutToShow();
        QVERIFY(test::actionIn(submenu(w->gridMenu(), QStringLiteral("menuCopyFor")),
                               QStringLiteral("actCopyFor_discord"))
                    ->isChecked());
        // Classic again: Ctrl+Shift+C is Copy as emoji, the Copy button the output text.
        w->chatCopy().copyFor(ChatTarget::Classic);
        QCOMPARE(QGuiApplication::clipboard()->text().toStdString(), w->editor().outputText());
        QTest::keyClick(w->picVAL, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("🙂🙂")));
    }

    void partsWindowOverTheLimit()
    {
        // 120 custom emoji: Discord counts each as 26, so two messages.
        w->editor().setCurrentCode(":abc:");
        w->editor().fillBlanks();
        const QString row = repeated(QStringLiteral(":abc:"), 12) + '\n';
        QMenu* copyFor = submenu(w->gridMenu(), QStringLiteral("menuCopyFor"));
        emit copyFor->aboutToShow();
        QAction* discord = test::actionIn(copyFor, QStringLiteral("actCopyFor_discord"));
        QCOMPARE(discord->text(), QStringLiteral("Discord: 2 messages"));
        discord->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), repeated(row, 6)); // the first part at once
        QDialog* parts = w->chatCopy().partsWindow();
        QVERIFY(parts && parts->isVisible());
        QCOMPARE(parts->windowTitle(), QStringLiteral("Parts for Discord"));
        // Each part's rows and count; the part on the clipboard, and the ones
        // copied before, marked; the window's word says the same.
        const auto label = [parts](const char* name) { return parts->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
        QCOMPARE(label("lblPart1"), QStringLiteral("\u2713 Part 1, rows 1 to 6: 1,878 of 2,000 \u2014 on the clipboard"));
        QCOMPARE(label("lblPart2"), QStringLiteral("    Part 2, rows 7 to 10: 1,252 of 2,000"));
        QVERIFY(label("lblPartsIntro").contains(QStringLiteral("Part 1 is on the clipboard. Then copy part 2")));
        QCOMPARE(w->actionWord()->toolTip(), QStringLiteral("Copied part 1 of 2 for Discord: 1,878 of 2,000"));
        QVERIFY(!parts->findChild<QPushButton*>(QStringLiteral("cmdCopyPart3")));
        QTest::mouseClick(parts->findChild<QPushButton*>(QStringLiteral("cmdCopyPart2")), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), repeated(row, 4));
        QCOMPARE(label("lblPart1"), QStringLiteral("\u2713 Part 1, rows 1 to 6: 1,878 of 2,000 \u2014 copied"));
        QCOMPARE(label("lblPart2"), QStringLiteral("\u2713 Part 2, rows 7 to 10: 1,252 of 2,000 \u2014 on the clipboard"));
        QVERIFY(label("lblPartsIntro").contains(QStringLiteral("Part 2 is on the clipboard. That was the last part.")));
        QCOMPARE(w->actionWord()->toolTip(), QStringLiteral("Copied part 2 of 2 for Discord: 1,252 of 2,000"));
        QTest::mouseClick(parts->findChild<QPushButton*>(QStringLiteral("cmdCopyPart1")), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), repeated(row, 6));
        // Slack counts what it is sent, 610 characters: one message, no window.
        test::actionIn(copyFor, QStringLiteral("actCopyFor_slack"))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), repeated(row, 10));
        QVERIFY(!parts->isVisible());
        QCOMPARE(w->actionWord()->toolTip(), QStringLiteral("Copied for Slack: 1 message, 610 of 4,000"));
    }

    void rowTooLongIsTold()
    {
        w->editor().setCurrentCode(std::string(4000, 'x'));
        w->editor().paintCell(0);
        w->editor().paintCell(1);
        w->chatCopy().copyFor(ChatTarget::Telegram);
        QDialog* parts = w->chatCopy().partsWindow();
        QVERIFY(parts && parts->isVisible());
        QCOMPARE(parts->findChild<QLabel*>(QStringLiteral("lblRowTooLong"))->text(),
                 QStringLiteral("Telegram: row 1 is too long for one message (8,011 of 4,096): it is a part of its "
                                "own, not cut, and the chat may refuse it."));
        QCOMPARE(QGuiApplication::clipboard()->text().size(), 8011); // the row whole
    }

    void backgroundEmoji()
    {
        w->editor().choosePaletteEntry(42);
        w->editor().paintCell(0);
        QMenu* backgrounds = submenu(w->gridMenu(), QStringLiteral("menuBackgroundEmoji"));
        QVERIFY(backgrounds);
        QVERIFY(test::actionIn(backgrounds, QStringLiteral("actBackgroundWhite"))->isChecked());
        test::actionIn(backgrounds, QStringLiteral("actBackgroundBlack"))->trigger();
        w->chatCopy().copyFor(ChatTarget::Telegram);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("👍⬛⬛")));
        // The current emoticon, as its emoji; kept for the next session.
        w->editor().choosePaletteEntry(22); // (L)
        QAction* current = test::actionIn(backgrounds, QStringLiteral("actBackgroundCurrent"));
        current->trigger();
        QCOMPARE(current->text(), QStringLiteral("The current emoticon ((L))"));
        w->chatCopy().copyFor(ChatTarget::WhatsApp);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("👍❤️❤️")));
        closeWindow();
        QVERIFY(openWindow());
        QCOMPARE(w->chatCopy().background(), "(L)");
        backgrounds = submenu(w->gridMenu(), QStringLiteral("menuBackgroundEmoji"));
        QVERIFY(test::actionIn(backgrounds, QStringLiteral("actBackgroundCurrent"))->isChecked());
        // The blank entry as current: the white square.
        w->editor().choosePaletteEntry(kBlankEntry);
        test::actionIn(backgrounds, QStringLiteral("actBackgroundCurrent"))->trigger();
        QCOMPARE(w->chatCopy().background(), std::string(kWhiteBackground));
        QVERIFY(test::actionIn(backgrounds, QStringLiteral("actBackgroundWhite"))->isChecked());
    }

    // --print --target writes, for every target, what Copy for puts on the
    // clipboard: one path, the background chosen given to both.
    void copyForIsWhatPrintWrites()
    {
        w->editor().choosePaletteEntry(42);
        w->editor().paintCell(0);
        w->editor().setCurrentCode("\U0001F44D\U0001F3FD"); // toned
        w->editor().paintCell(5);
        w->editor().setCurrentCode(":party:");
        w->editor().paintCell(13);
        QMenu* backgrounds = submenu(w->gridMenu(), QStringLiteral("menuBackgroundEmoji"));
        QVERIFY(backgrounds);
        test::actionIn(backgrounds, QStringLiteral("actBackgroundBlack"))->trigger();
        QTemporaryDir dir;
        const std::string grid = dir.filePath(QStringLiteral("grid.tvl")).toStdString();
        QVERIFY(w->session().SaveFile(OutputTarget::file(grid), GridFileType::BlanksKept));
        test::RecordingWarnings warnings;
        Session commandLine(Palette(), warnings, Session::Drawing::CodesOnly);
        QVERIFY(commandLine.LoadFile(FileSource::file(grid)));
        for (const ChatTargetInfo& t : chatTargets()) {
            w->chatCopy().copyFor(t.target);
            const std::optional<Printed> printed =
                commandLine.print({false, std::string(t.name), 0, std::string(kBlackBackground)});
            QVERIFY(printed);
            QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(printed->text));
        }
        QVERIFY(warnings.texts.empty());
    }

    // What Copy for puts on the clipboard, pasted into the grid, gives the
    // grid back for every target: names, toned emoji, the background as
    // blanks.
    void copyForThenPaste()
    {
        QMenu* backgrounds = submenu(w->gridMenu(), QStringLiteral("menuBackgroundEmoji"));
        test::actionIn(backgrounds, QStringLiteral("actBackgroundBlack"))->trigger();
        const std::vector<std::string> codes = {"(Y)", "☔", "👋🏼", "(L)", "", "🇦🇨", "(odd)", "🐞"};
        for (size_t i = 0; i < codes.size(); ++i) {
            w->editor().setCurrentCode(codes[i]);
            w->editor().paintCell(int(i) * 13);
        }
        std::vector<std::string> drawn;
        for (const GridCell& c : w->editor().cells())
            drawn.push_back(c.code);
        for (const ChatTargetInfo& t : chatTargets()) {
            if (t.target == ChatTarget::Classic) // whose blanks are smiles
                continue;
            w->chatCopy().copyFor(t.target);
            w->editor().clearAll();
            w->pasteIntoGrid();
            std::vector<std::string> pasted;
            for (const GridCell& c : w->editor().cells())
                pasted.push_back(c.code);
            QVERIFY2(pasted == drawn, t.name.data());
        }
    }
};

QTEST_MAIN(TestChatCopy)
#include "test_chat_copy.moc"
