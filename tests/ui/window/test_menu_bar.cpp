// The menu bar of the real window, offscreen: every command in it with its
// keys, found by the names screen readers read; the designed window below it
// at both designed sizes, and exactly the designed window with the bar
// hidden (kept so for the next session); Alt, the access keys and F10; the
// word after a command at the bar's right end.
#include "../../qt_support.h"
#include "ui/window/menu_bar.h"

#include <QClipboard>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QLabel>
#include <QMenuBar>
#include <QSettings>
#include <QtTest>

using namespace tavolin;

namespace {

// What a screen reader reads of an object.
QString accessibleName(QObject* o)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(QAccessible::Name) : QString();
}

} // namespace

class TestMenuBar : public QObject, protected test::WindowFixture {
    Q_OBJECT

    // The menu of the bar a screen reader names `title`, its entries made.
    QMenu* menu(const QString& title)
    {
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(w->menuBar());
        for (int i = 0; i < bar->childCount(); ++i) {
            if (bar->child(i)->text(QAccessible::Name) == title) {
                QMenu* m = w->menuBar()->actions().at(i)->menu();
                emit m->aboutToShow(); // its entries, as opening it makes them
                return m;
            }
        }
        return nullptr;
    }
    // The entry of `m` named `name` for screen readers (its text without
    // the access key's "&").
    QAction* entry(QMenu* m, const QString& name)
    {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(m);
        for (int i = 0; i < a->childCount(); ++i)
            if (a->child(i)->text(QAccessible::Name) == name)
                return m->actions().at(i);
        return nullptr;
    }

private slots:
    void init()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vennaby"), QStringLiteral("Tavolin"))
            .clear();
        QVERIFY(openWindow());
    }
    void cleanup() { closeWindow(); }

    void everyCommandInItsMenuWithItsKeys_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QKeySequence>("keys");
        const auto row = [](const char* m, const char* n, QKeySequence k = {}) {
            QTest::addRow("%s: %s", m, n) << QString::fromUtf8(m) << QString::fromUtf8(n) << k;
        };
        row("File", "Load...", QKeySequence(Qt::CTRL | Qt::Key_O));
        row("File", "Save as...", QKeySequence(Qt::CTRL | Qt::Key_S));
        row("File", "Save picture...", QKeySequence(Qt::CTRL | Qt::Key_E));
        row("File", "Make from picture...", QKeySequence(Qt::CTRL | Qt::Key_M));
        row("File", "Add custom emoji...");
        row("File", "Quit", QKeySequence(Qt::CTRL | Qt::Key_Q));
        row("Edit", "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
        row("Edit", "Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        row("Edit", "Copy to clipboard", QKeySequence(Qt::CTRL | Qt::Key_C));
        row("Edit", "Copy for");
        row("Edit", "Copy for the last chat", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
        row("Edit", "Copy as emoji");
        row("Edit", "Copy as picture", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
        row("Edit", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V));
        row("Grid", "Grid size...");
        row("Grid", "Toggle grid size", QKeySequence(Qt::CTRL | Qt::Key_T));
        row("Grid", "Fill blanks with current");
        row("Grid", "Clear items matching current");
        row("Grid", "Clear all");
        row("Grid", "Fill region", QKeySequence(Qt::CTRL | Qt::Key_Space));
        row("Grid", "Symmetry");
        row("Grid", "Text...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
        row("Grid", "Flip left to right", QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_H));
        row("Grid", "Shift down", QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Down));
        row("View", "Zoom in", QKeySequence(QKeySequence::ZoomIn));
        row("View", "Zoom out", QKeySequence(QKeySequence::ZoomOut));
        row("View", "Actual size", QKeySequence(Qt::CTRL | Qt::Key_0));
        row("View", "Fit to window");
        row("View", "Chat background");
        row("View", "Show menu bar", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
        row("Emoji", "More emoji...", QKeySequence(Qt::CTRL | Qt::Key_Period));
        row("Emoji", "Use every emoji");
        row("Emoji", "Use custom emoji");
        row("Emoji", "Background emoji");
        row("Help", "Keyboard shortcuts", QKeySequence(QKeySequence::HelpContents));
        row("Help", "About Tavolin");
    }
    void everyCommandInItsMenuWithItsKeys()
    {
        QFETCH(QString, menu);
        QFETCH(QString, name);
        QFETCH(QKeySequence, keys);
        QMenu* m = this->menu(menu);
        QVERIFY2(m, qPrintable(menu));
        QAction* a = entry(m, name);
        QVERIFY2(a, qPrintable(name));
        QCOMPARE(a->shortcut(), keys);
        QVERIFY(a->isVisible());
    }

    void everyNameOfTheTableIsAnActionOrAMenu()
    {
        // Made when the first menu opens; only the offer of an unsaved grid
        // is absent when there is none.
        menu(QStringLiteral("File"));
        for (const QString& name : MenuBar::tableNames()) {
            if (name == QLatin1String("-"))
                continue;
            QVERIFY2(w->findChild<QAction*>(name) || w->findChild<QMenu*>(name), qPrintable(name));
        }
        for (QAction* title : w->menuBar()->actions())
            QVERIFY2(!title->menu()->isEmpty(), qPrintable(title->text()));
    }

    void aCommandRunsFromTheMenuBar()
    {
        // Grid > Toggle grid size, then Edit > Copy: what the buttons do.
        entry(menu(QStringLiteral("Grid")), QStringLiteral("Toggle grid size"))->trigger();
        QCOMPARE(w->editor().SizeMode(), 1);
        QGuiApplication::clipboard()->clear();
        entry(menu(QStringLiteral("Edit")), QStringLiteral("Copy to clipboard"))->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), w->outputBoxText());
        // Fill region fills the region of the cell with the keyboard focus.
        w->editor().choosePaletteEntry(42);
        w->picVAL->focusCell(30);
        entry(menu(QStringLiteral("Grid")), QStringLiteral("Fill region"))->trigger();
        for (int i = 0; i < 120; ++i)
            QVERIFY(w->editor().cell(i).code == "(Y)");
        // Undo from the Edit menu undoes the grid's last step.
        entry(menu(QStringLiteral("Edit")), QStringLiteral("Undo"))->trigger();
        QVERIFY(w->editor().cell(30).code.empty());
    }

    void theDesignedWindowBelowTheBarAndWithoutIt()
    {
        // Shown: the area below the bar is the designed window at both sizes,
        // every control at its place in it; the window is taller by the bar.
        QVERIFY(w->menuBarShown());
        const int bar = w->menuBar()->height();
        QVERIFY(bar > 0);
        QCOMPARE(w->menuBar()->geometry(), QRect(0, 0, 468, bar));
        QCOMPARE(w->clientArea()->geometry(), QRect(0, bar, 468, 379));
        QCOMPARE(w->size(), QSize(468, 379 + bar));
        QTest::mouseClick(w->cmdTOGGLE, Qt::LeftButton);
        QCOMPARE(w->clientArea()->geometry(), QRect(0, bar, 531, 379));
        QCOMPARE(w->size(), QSize(531, 379 + bar));
        QCOMPARE(w->txtOUT->geometry(), QRect(208, 224, 315, 145));
        QCOMPARE(w->cmdCOPY->geometry(), QRect(8, 344, 193, 25));
        QCOMPARE(cellGeometry(119), QRect(208 + 21 * 14, 8 + 21 * 7, 21, 21));

        // Hidden with its keys: the window is exactly the designed one.
        QTest::keyClick(w->picICON[0], Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!w->menuBarShown());
        QVERIFY(!w->menuBar()->isVisible());
        QTRY_COMPARE(w->size(), QSize(531, 379));
        QCOMPARE(w->clientArea()->geometry(), QRect(0, 0, 531, 379));
        QCOMPARE(w->txtOUT->geometry(), QRect(208, 224, 315, 145));
        QCOMPARE(cellGeometry(0), QRect(208, 8, 21, 21));
        QTest::mouseClick(w->cmdTOGGLE, Qt::LeftButton);
        QCOMPARE(w->size(), QSize(468, 379));
        QCOMPARE(w->txtOUT->geometry(), QRect(208, 224, 252, 145));
        // Hidden, the bar's access keys are gone; Alt+C is still Clear All.
        clickCell(3);
        QVERIFY(!w->editor().cell(3).code.empty());
        QTest::keyClick(w->txtOUT, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(w->editor().cell(3).code.empty()); // once the button's animated click fires

        // Kept for the next session.
        closeWindow();
        QVERIFY(openWindow());
        QVERIFY(!w->menuBarShown());
        QCOMPARE(w->size(), QSize(468, 379));
        // The grid menu offers the way back; shown again, the window is
        // taller by the bar alone.
        QAction* show = test::actionIn(w->gridMenu(), QStringLiteral("actShowMenuBar"));
        QVERIFY(show && !show->isChecked());
        QTest::keyClick(w->txtOUT, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(w->menuBarShown());
        QVERIFY(show->isChecked());
        QTRY_COMPARE(w->size(), QSize(468, 379 + bar));
        QCOMPARE(w->clientArea()->geometry(), QRect(0, bar, 468, 379));
    }

    void aResizedWindowKeepsItsAreaWhenTheBarHides()
    {
        resizeArea(QSize(600, 500));
        QTRY_COMPARE(area(), QSize(600, 500));
        w->setMenuBarShown(false);
        QTRY_COMPARE(w->size(), QSize(600, 500));
        QCOMPARE(area(), QSize(600, 500));
        w->setMenuBarShown(true);
        QTRY_COMPARE(area(), QSize(600, 500));
    }

    void reachedByAltTheAccessKeysAndF10()
    {
        // Named for screen readers: the bar, its menus by their titles.
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(w->menuBar());
        QCOMPARE(bar->role(), QAccessible::MenuBar);
        QStringList titles;
        for (int i = 0; i < bar->childCount(); ++i)
            titles << bar->child(i)->text(QAccessible::Name);
        QCOMPARE(titles, (QStringList{"File", "Edit", "Grid", "View", "Emoji", "Help"}));
        QStringList keys;
        for (QAction* a : w->menuBar()->actions())
            keys << QKeySequence::mnemonic(a->text()).toString();
        QCOMPARE(keys, (QStringList{"Alt+F", "Alt+E", "Alt+G", "Alt+V", "Alt+M", "Alt+H"}));
        QVERIFY(!keys.contains(QStringLiteral("Alt+C"))); // Clear All's

        // Alt+E opens Edit; Escape closes it.
        QTest::keyClick(w->txtOUT, Qt::Key_E, Qt::AltModifier);
        QMenu* edit = w->menuBar()->actions().at(1)->menu();
        QTRY_VERIFY(edit->isVisible());
        QVERIFY(entry(edit, QStringLiteral("Copy for")));
        edit->close();
        QTRY_VERIFY(!edit->isVisible());
        // F10 makes the first menu the bar's active one.
        QTest::keyClick(w->txtOUT, Qt::Key_F10);
        QTRY_COMPARE(w->menuBar()->activeAction(), w->menuBar()->actions().constFirst());
        QTest::keyClick(w->menuBar(), Qt::Key_Escape);
    }

    void helpListsEveryKeyAndGesture()
    {
        QString listed;
        test::whenModal([&](QWidget* shown) {
            if (auto* text = shown->findChild<QPlainTextEdit*>(QStringLiteral("txtShortcuts")))
                listed = text->toPlainText();
            shown->close();
        });
        QTest::keyClick(w->txtOUT, Qt::Key_F1);
        QTRY_VERIFY(!listed.isEmpty());
        // The menus' keys, as the menus show them, and the gestures.
        for (const char* line : {"Ctrl+Shift+M\tShow menu bar", "Ctrl+Z\tUndo", "Ctrl+Shift+Z or Ctrl+Y\tRedo",
                                 "Ctrl+E\tSave picture...", "Alt+Shift+H\tFlip left to right", "Alt+C\tClear all",
                                 "Right click\tpick the cell's emoticon", "Ctrl+wheel\tzoom"})
            QVERIFY2(listed.contains(QString::fromUtf8(line)), line);
    }

    void messagesInPlainWords()
    {
        // A picture dropped or named as a grid file: which, and what to do.
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("heart.jpg"));
        QImage(8, 8, QImage::Format_RGB32).save(photo, "JPEG");
        const GridState before = w->editor().state();
        w->loadFile(photo);
        QCOMPARE(warnings.texts, (std::vector<std::string>{"Problem: heart.jpg is a picture, not a grid file: use "
                                                            "Make from picture (Ctrl+M), or drop it on the grid."}));
        QVERIFY(w->editor().state() == before);
        // The window's box: information, or a warning, titled "Tavolin",
        // never the classic warning's stop sign.
        QtWarningBox box(w.get());
        for (const bool done : {true, false}) {
            test::ShownMessage shown;
            test::whenMessageBox(shown);
            done ? box.inform("Added 5 custom emoji.") : box.problem("Added 5 custom emoji.");
            QCOMPARE(shown.icon, done ? QMessageBox::Information : QMessageBox::Warning);
            QCOMPARE(shown.title, QStringLiteral("Tavolin"));
            QCOMPARE(shown.text, QStringLiteral("Added 5 custom emoji."));
        }
    }

    void aWordAfterACommandAtTheBarsEnd()
    {
        QLabel* word = w->actionWord();
        QVERIFY(!word->isVisible());
        QTest::mouseClick(w->cmdCOPY, Qt::LeftButton);
        QVERIFY(word->isVisible());
        QCOMPARE(accessibleName(word), QStringLiteral("Copied the output text, 10 rows"));
        // After the menus' titles, inside the bar, and not over them.
        const QRect last = w->menuBar()->actionGeometry(w->menuBar()->actions().constLast());
        QVERIFY(word->geometry().left() > last.right());
        QVERIFY(w->menuBar()->geometry().contains(word->geometry()));
        QCOMPARE(word->toolTip(), QStringLiteral("Copied the output text, 10 rows"));
        // The zoom, while zooming.
        QTest::keyClick(w->picVAL, Qt::Key_Plus, Qt::ControlModifier);
        const QString zoom = QStringLiteral("Zoom %1%: cells of %2 pixels")
                                 .arg(w->picVAL->cellSide() * 100 / 21)
                                 .arg(w->picVAL->cellSide());
        QVERIFY(w->picVAL->cellSide() > 21);
        QCOMPARE(accessibleName(word), zoom);
        QTest::keyClick(w->picVAL, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(accessibleName(word), QStringLiteral("Zoom 100%: cells of 21 pixels"));
        // A load says so too.
        QTemporaryDir dir;
        const QString grid = dir.filePath(QStringLiteral("heart.tvl"));
        QFile file(grid);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("1\r\n(L)\r\n") > 0);
        file.close();
        w->loadFile(grid);
        QCOMPARE(accessibleName(word), QStringLiteral("Loaded heart.tvl"));
        // Gone after a few seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!word->isVisible(), MenuBar::kWordShown + 2000);
    }
};

QTEST_MAIN(TestMenuBar)
#include "test_menu_bar.moc"
