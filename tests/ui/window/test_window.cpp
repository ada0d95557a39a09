// The window as a user meets it, on the offscreen platform: Tab leaving the
// output box, right click picking while the grid menu has its own gestures,
// Copy keeping every character, ten whole rows in the output box, and the box
// replacing only changed rows yet holding what a full rebuild would.
#include "../../qt_support.h"
#include "ui/window/frmmain.h"
#include "gridfile/grid_format.h"
#include "ui/state/kept_grid.h"
#include "ui/common/picture_box.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QToolButton>
#include <QRegularExpression>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include <functional>

using namespace tavolin;

namespace {

const QChar kNoBreakSpace(0x00A0);

// What a full rebuild puts in a box: the raw text of a document given the
// whole text at once.
QString rebuilt(const std::string& text)
{
    QTextDocument doc;
    doc.setPlainText(QString::fromStdString(text));
    return doc.toRawText();
}

} // namespace

class TestWindow : public QObject, protected test::WindowFixture {
    Q_OBJECT


    void click(QWidget* box, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseClick(box, button, keys, box->rect().center());
        if (button == Qt::RightButton) {
            // The platform follows a right press with a context-menu event.
            QContextMenuEvent menu(QContextMenuEvent::Mouse, box->rect().center(),
                                   box->mapToGlobal(box->rect().center()), keys);
            QApplication::sendEvent(box, &menu);
        }
    }
    void paint(int entry, int cell)
    {
        click(w->picICON[size_t(entry)]);
        clickCell(cell);
    }
    // The box matches a full rebuild of the editor's text, with no undo
    // history of its own and no edit of the user's.
    void expectRebuilt()
    {
        QCOMPARE(w->txtOUT->document()->toRawText(), rebuilt(w->editor().outputText()));
        QCOMPARE(w->outputBoxText().toStdString(), w->editor().outputText());
        QVERIFY(!w->txtOUT->document()->isUndoAvailable());
        QVERIFY(!w->txtOUT->document()->isRedoAvailable());
        QVERIFY(!w->txtOUT->document()->isModified());
    }

private slots:
    void initTestCase() { test::useOwnStateFolder(); }
    void init()
    {
        QVERIFY(openWindow());
    }
    void cleanup()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        closeWindow();
    }

    void tabLeavesTheOutputBoxFromTheFirstKey()
    {
        QCOMPARE(QApplication::focusWidget(), w->txtOUT);
        const QString text = w->outputBoxText();
        const std::vector<QWidget*> order = {w->txtCURRENT, w->cmdCLEAR, w->cmdFILL};
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), w->cmdCLEAR);
        // A text box reached by Tab or Shift+Tab has its text selected, so
        // what is typed replaces it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), w->txtCURRENT);
        QCOMPARE(w->txtCURRENT->selectedText(), QStringLiteral(":)"));
        QTest::keyClick(w->txtCURRENT, Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(w->txtCURRENT->selectedText(), QStringLiteral(":)"));
        QTest::keyClicks(w->txtCURRENT, QStringLiteral("Q"));
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral("Q"));
        QTest::mouseClick(w->cmdCOPY, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), text); // no tab character anywhere
        QVERIFY(!text.contains(QLatin1Char('\t')));
    }

    void rightClickPicksAndTheNextClickPaints()
    {
        paint(45, 50); // "(W)"
        click(w->picICON[1]);
        clickCell(50, Qt::RightButton);
        QVERIFY(!QApplication::activePopupWidget()); // no menu in the way
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral("(W)"));
        clickCell(51);
        QVERIFY(w->editor().cell(51).code == "(W)");
        QCOMPARE(cellPicture(51), w->picICON[45]->picture().cacheKey());
    }

    void gridMenuGestures_data()
    {
        QTest::addColumn<int>("gesture");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("picks");
        QTest::newRow("right click") << 0 << false << true;
        QTest::newRow("Shift+right click") << 1 << true << false;
        QTest::newRow("Shift+F10") << 2 << true << false;
        QTest::newRow("menu key") << 3 << true << false;
    }
    void gridMenuGestures()
    {
        QFETCH(int, gesture);
        QFETCH(bool, opens);
        QFETCH(bool, picks);
        paint(45, 8);
        click(w->picICON[1]);
        const std::string current = w->editor().currentCode();
        w->picVAL->focusCell(8);
        switch (gesture) {
        case 0: clickCell(8, Qt::RightButton); break;
        case 1: clickCell(8, Qt::RightButton, Qt::ShiftModifier); break;
        case 2: QTest::keyClick(w->picVAL, Qt::Key_F10, Qt::ShiftModifier); break;
        case 3: {
            // What the platform sends for the menu key.
            QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
            QApplication::sendEvent(w->picVAL, &key);
            break;
        }
        }
        if (opens)
            QTRY_VERIFY(w->gridMenu()->isVisible());
        else
            QVERIFY(!w->gridMenu()->isVisible());
        QCOMPARE(w->editor().currentCode(), picks ? std::string("(W)") : current);
        if (opens && gesture != 1) // from the keyboard, the menu opens at the box
            QCOMPARE(w->gridMenu()->pos(), w->picVAL->mapToGlobal(w->picVAL->cellRect(8).center()));
        w->gridMenu()->close();
    }

    void copyKeepsEveryCharacter()
    {
        // A code holding a no-break space, painted, and one typed into the box.
        w->txtCURRENT->setText(QString(kNoBreakSpace) + QStringLiteral(":)"));
        clickCell(0);
        w->txtOUT->setFocus();
        w->txtOUT->moveCursor(QTextCursor::End);
        QTest::keyClicks(w->txtOUT, QString(kNoBreakSpace));
        QTest::mouseClick(w->cmdCOPY, Qt::LeftButton);
        const QString copied = QGuiApplication::clipboard()->text();
        QCOMPARE(copied.count(kNoBreakSpace), 2);
        QVERIFY(copied.startsWith(QString(kNoBreakSpace) + QStringLiteral(":):)")));
        QCOMPARE(copied, QString::fromStdString(w->editor().outputText()) + kNoBreakSpace);
        // So does a selection copied from the box itself.
        w->txtOUT->selectAll();
        w->txtOUT->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    void tenWholeRowsAtTwelveColumns()
    {
        QCOMPARE(w->editor().SizeMode(), 0);
        QCOMPARE(w->txtOUT->geometry(), QRect(208, 224, 252, 145)); // the size the window gives it
        const int visible = w->txtOUT->viewport()->height();
        for (int row : {0, 9}) {
            QTextCursor at(w->txtOUT->document()->findBlockByNumber(row));
            const QRect line = w->txtOUT->cursorRect(at);
            const QString where = QStringLiteral("row %1 spans %2..%3 of %4");
            QVERIFY2(line.top() >= 0 && line.bottom() < visible,
                     qPrintable(where.arg(row).arg(line.top()).arg(line.bottom()).arg(visible)));
        }
        QVERIFY(w->txtOUT->horizontalScrollBar()->isVisible());
        QVERIFY(w->txtOUT->tabChangesFocus());
    }

    void outputBoxHoldsWhatAFullRebuildGives()
    {
        expectRebuilt();
        // One changed row is replaced in place, and only that row.
        int changedFrom = -1, changedTo = -1;
        connect(w->txtOUT->document(), &QTextDocument::contentsChange, this, [&](int at, int removed, int added) {
            changedFrom = changedFrom < 0 ? at : std::min(changedFrom, at);
            changedTo = std::max(changedTo, at + std::max(removed, added));
        });
        // The box lays out and repaints that row alone, not the whole box.
        QAbstractTextDocumentLayout* layout = w->txtOUT->document()->documentLayout();
        QList<int> rowsUpdated;
        int wholeUpdates = 0;
        connect(layout, &QAbstractTextDocumentLayout::updateBlock, this,
                [&](const QTextBlock& row) { rowsUpdated.append(row.blockNumber()); });
        connect(layout, &QAbstractTextDocumentLayout::update, this, [&] { ++wholeUpdates; });
        paint(4, 13);
        const QTextBlock row1 = w->txtOUT->document()->findBlockByNumber(1);
        QVERIFY(changedFrom >= row1.position() && changedTo <= row1.position() + row1.length());
        QCOMPARE(rowsUpdated, QList<int>{1});
        QCOMPARE(wholeUpdates, 0);
        expectRebuilt();
        // So does a change that moves the row's emoji, and with them its formats.
        w->txtCURRENT->setText(QString::fromUtf8("\xF0\x9F\x98\x80"));
        clickCell(20);
        const QList<QTextLayout::FormatRange> before = row1.layout()->formats();
        QVERIFY(!before.isEmpty());
        rowsUpdated.clear();
        paint(40, 13);
        QVERIFY(row1.layout()->formats() != before);
        QCOMPARE(rowsUpdated, QList<int>{1});
        QCOMPARE(wholeUpdates, 0);
        expectRebuilt();
        disconnect(w->txtOUT->document(), nullptr, this, nullptr);
        disconnect(layout, nullptr, this, nullptr);

        // Every kind of change, codes of every length and odd characters included.
        paint(40, 119);
        w->editor().fillBlanks();
        expectRebuilt();
        for (const char* code : {" ", "", "a much longer code than any emoticon's", "\xC2\xA0", "x\xE2\x80\xA8y",
                                 "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81", "(Y)"}) {
            w->txtCURRENT->setText(QString::fromUtf8(code));
            for (int cell : {30, 35}) { // within a row, and at its end
                clickCell(cell);
                expectRebuilt();
            }
        }
        w->editor().clearMatching();
        expectRebuilt();
        w->editor().toggle();
        paint(7, 0);
        expectRebuilt();
        w->editor().toggle();
        expectRebuilt();
        w->editor().clearAll();
        expectRebuilt();
    }

    void outputBoxUndoStaysWithTheUsersEdits()
    {
        // Typed and undone: the box is as it was shown, and the next rebuild
        // may replace rows in place. Its undo then has nothing to bring back.
        w->txtOUT->setFocus();
        w->txtOUT->moveCursor(QTextCursor::End);
        QTest::keyClicks(w->txtOUT, "xyz");
        QTest::keyClick(w->txtOUT, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!w->txtOUT->toPlainText().contains(QLatin1String("xyz")));
        paint(4, 0);
        expectRebuilt();
        w->txtOUT->setFocus();
        QTest::keyClick(w->txtOUT, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(w->txtOUT, Qt::Key_Y, Qt::ControlModifier);
        expectRebuilt();

        // Typed and kept: the next rebuild discards the edit, then typing
        // and undoing work on the new text.
        w->txtOUT->moveCursor(QTextCursor::Start);
        QTest::keyClicks(w->txtOUT, "hi");
        paint(40, 1);
        expectRebuilt();
        w->txtOUT->setFocus();
        w->txtOUT->moveCursor(QTextCursor::Start);
        QTest::keyClicks(w->txtOUT, "q");
        QTest::keyClick(w->txtOUT, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w->outputBoxText().toStdString(), w->editor().outputText());

        // Pasted over the end of one row and the start of the next, ending
        // in a line break: as many rows as before, and both laid out anew.
        QTextDocument* doc = w->txtOUT->document();
        for (QTextBlock row = doc->begin(); row.isValid(); row = row.next())
            doc->documentLayout()->blockBoundingRect(row); // every row laid out
        QTextCursor across(doc->findBlockByNumber(1));
        across.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        across.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        across.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 5);
        const int rows = doc->blockCount();
        QList<int> rowsUpdated;
        int wholeUpdates = 0;
        connect(doc->documentLayout(), &QAbstractTextDocumentLayout::updateBlock, this,
                [&](const QTextBlock& row) { rowsUpdated.append(row.blockNumber()); });
        connect(doc->documentLayout(), &QAbstractTextDocumentLayout::update, this, [&] { ++wholeUpdates; });
        across.insertText(QStringLiteral("pasted\n"));
        disconnect(doc->documentLayout(), nullptr, this, nullptr);
        QCOMPARE(doc->blockCount(), rows);
        QVERIFY(wholeUpdates > 0 || (rowsUpdated.contains(1) && rowsUpdated.contains(2)));
        for (const int n : {1, 2}) {
            const QTextBlock row = doc->findBlockByNumber(n);
            doc->documentLayout()->blockBoundingRect(row);
            QCOMPARE(row.layout()->lineAt(0).textLength(), row.length() - 1);
        }
    }

    void outputBoxAfterTypingAtThirtyByThirty()
    {
        // Typed into a row the paint does not change: the rebuild still
        // discards it, then a paint replaces its own row only.
        w->editor().setGridSize(GridSize{30, 30});
        expectRebuilt();
        w->txtOUT->setFocus();
        w->txtOUT->setTextCursor(QTextCursor(w->txtOUT->document()->findBlockByNumber(20)));
        QTest::keyClicks(w->txtOUT, "typed");
        w->editor().choosePaletteEntry(4);
        w->editor().paintCell(5 * 30 + 29);
        expectRebuilt();
        int changedFrom = -1, changedTo = -1;
        connect(w->txtOUT->document(), &QTextDocument::contentsChange, this, [&](int at, int removed, int added) {
            changedFrom = changedFrom < 0 ? at : std::min(changedFrom, at);
            changedTo = std::max(changedTo, at + std::max(removed, added));
        });
        w->txtCURRENT->setText(QString::fromUtf8("\xF0\x9F\x98\x80"));
        w->editor().paintCell(29 * 30);
        const QTextBlock last = w->txtOUT->document()->findBlockByNumber(29);
        QVERIFY(changedFrom >= last.position() && changedTo <= last.position() + last.length());
        expectRebuilt();
    }

    // The grid is kept in the state folder a few seconds after a change (so
    // a crash loses at most those) and when the window closes; the next
    // window starts fresh and offers it back, as one undo step. A grid that
    // is what was last loaded has nothing unsaved, and nothing is offered.
    // A window that starts where a past one left a grid unsaved offers it
    // at once at the menu bar's end: Restore brings it back as one undo
    // step, the dismiss button leaves the grid fresh; either way the offer
    // goes, and restoring from a menu takes it away too.
    void theKeptGridIsOfferedAtTheMenuBarsEnd()
    {
        const QString folder = QString::fromStdString(windowStateFolder());
        closeWindow();
        QDir(folder).removeRecursively();
        auto offer = [this] { return w->findChild<QWidget*>(QStringLiteral("offer")); };
        auto leaveAGrid = [&](int entry, int cell) -> std::string {
            if (!openWindow())
                return {};
            paint(entry, cell);
            const std::string painted = KeptGridFiles::bytesOf(w->editor().state());
            closeWindow();
            return painted;
        };
        std::string painted = leaveAGrid(40, 3);
        QVERIFY(!painted.empty());
        QVERIFY(openWindow());
        const GridState fresh = w->editor().state();
        QVERIFY(offer() && offer()->isVisible());
        const QString said = offer()->findChild<QLabel*>()->accessibleName();
        QVERIFY2(QRegularExpression(QStringLiteral("^An unsaved grid from \\d\\d:\\d\\d was kept$")).match(said).hasMatch(),
                 qPrintable(said));
        // At the window's own width the short form shows whole; narrower,
        // it is cut with an ellipsis, and the offer still fills the room.
        auto* label = offer()->findChild<QLabel*>();
        QVERIFY2(QRegularExpression(QStringLiteral("^Unsaved grid from \\d\\d:\\d\\d:$")).match(label->text()).hasMatch(),
                 qPrintable(label->text()));
        const QRect room = offer()->geometry();
        for (const int narrower : {40, 90}) {
            w->resize(w->width() - narrower, w->height());
            QApplication::processEvents();
            QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
            QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
            QCOMPARE(offer()->geometry().right(), room.right() - narrower);
            QVERIFY(offer()->width() >= room.width() - narrower - 8);
            w->resize(w->width() + narrower, w->height());
            QApplication::processEvents();
        }
        auto* yes = offer()->findChild<QToolButton*>(QStringLiteral("cmdOffer"));
        QCOMPARE(yes->text(), QStringLiteral("Restore"));
        QCOMPARE(yes->focusPolicy(), Qt::NoFocus); // the window's Tab order stays its own
        QTest::mouseClick(yes, Qt::LeftButton);
        QCOMPARE(KeptGridFiles::bytesOf(w->editor().state()), painted);
        QTRY_VERIFY(!offer());
        QVERIFY(warnings.texts.empty());
        w->history().undo();
        QVERIFY(w->editor().state() == fresh);
        closeWindow();
        QDir(folder).removeRecursively();

        // Dismissed: the grid stays fresh and the menus still offer it.
        painted = leaveAGrid(42, 5);
        QVERIFY(openWindow());
        QTest::mouseClick(offer()->findChild<QToolButton*>(QStringLiteral("cmdDismissOffer")), Qt::LeftButton);
        QTRY_VERIFY(!offer());
        QVERIFY(w->editor().state() == fresh);
        closeWindow();
        // Restored from the grid's menu, the offer goes.
        QVERIFY(openWindow());
        QVERIFY(offer());
        QMenu* menu = w->gridMenu();
        emit menu->aboutToShow();
        test::actionIn(menu, QStringLiteral("actRestoreUnsaved"))->trigger();
        QCOMPARE(KeptGridFiles::bytesOf(w->editor().state()), painted);
        QTRY_VERIFY(!offer());
    }

    void theGridIsKeptAndOfferedBack()
    {
        const QString folder = QString::fromStdString(windowStateFolder());
        QVERIFY(!folder.isEmpty());
        closeWindow();
        QDir(folder).removeRecursively();
        QVERIFY(openWindow());
        const GridState fresh = w->editor().state();
        auto bytesOf = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
        };
        const QString kept = QString::fromStdString(w->keptGrid()->keptPath());
        paint(40, 3);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(kept), 5000);
        QCOMPARE(bytesOf(kept), KeptGridFiles::bytesOf(w->editor().state()));
        paint(42, 4);
        const std::string last = KeptGridFiles::bytesOf(w->editor().state());
        closeWindow();

        auto restoreEntry = [this]() -> QAction* {
            QMenu* menu = w->gridMenu();
            emit menu->aboutToShow();
            QAction* restore = test::actionIn(menu, QStringLiteral("actRestoreUnsaved"));
            return restore && restore->isVisible() ? restore : nullptr;
        };
        QVERIFY(openWindow());
        QVERIFY(w->editor().state() == fresh);
        QAction* restore = restoreEntry();
        QVERIFY(restore);
        QCOMPARE(restore->text(), QStringLiteral("Restore unsaved grid"));
        restore->trigger();
        QCOMPARE(KeptGridFiles::bytesOf(w->editor().state()), last);
        QVERIFY(warnings.texts.empty());
        QVERIFY(!restoreEntry());
        test::actionIn(w->gridMenu(), QStringLiteral("actUndo"))->trigger();
        QVERIFY(w->editor().state() == fresh);

        // A loaded grid, unchanged: nothing to offer next time.
        const QString file = folder + QStringLiteral("/../loaded.tvl");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(last.data(), qint64(last.size()));
        f.close();
        w->loadFile(file);
        closeWindow();
        QVERIFY(openWindow());
        QVERIFY(!restoreEntry());
    }

    // What is kept is the grid as it stands after each edit: a grid painted back
    // to the fresh or the last saved one, at any size, has nothing unsaved.
    void theKeptGridIsTheGridAfterEachEdit()
    {
        struct Case {
            const char* name;
            std::function<void(KeptGrid&)> steps;
            bool kept;
        };
        Editor* e = nullptr;
        auto paintUndone = [&] { e->paintCell(e->gridSize().cellCount() - 1); w->history().undo(); };
        const Case cases[] = {
            {"painted", [&](KeptGrid&) { e->paintCell(5); }, true},
            {"painted, undone", [&](KeptGrid&) { paintUndone(); }, false},
            {"30 by 30 and back", [&](KeptGrid&) { e->setGridSize({30, 30}); e->setGridSize(kDesignedSize); }, false},
            {"100 by 100", [&](KeptGrid&) { e->setGridSize({100, 100}); }, true},
            {"100 by 100 saved, painted", [&](KeptGrid& k) { e->setGridSize({100, 100}); k.gridSaved(); e->paintCell(9999); }, true},
            {"100 by 100 saved, painted, undone", [&](KeptGrid& k) { e->setGridSize({100, 100}); k.gridSaved(); paintUndone(); }, false},
            {"saved, cleared to fresh", [&](KeptGrid& k) { e->paintCell(7); k.gridSaved(); e->clearAll(); }, false},
        };
        for (const Case& c : cases) {
            closeWindow();
            QVERIFY(openWindow());
            e = &w->editor();
            e->choosePaletteEntry(40);
            QTemporaryDir folder;
            KeptGrid keeper(w->session(), folder.path().toStdString());
            c.steps(keeper);
            keeper.keepNow();
            QVERIFY2(QFile::exists(QString::fromStdString(keeper.keptPath())) == c.kept, c.name);
        }
    }

    // A kept grid that cannot be loaded is told once and offered no more,
    // and its bytes are set aside under a name that says so, never lost.
    void anUnreadableKeptGridIsSetAside()
    {
        const QString folder = QString::fromStdString(windowStateFolder());
        closeWindow();
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QByteArray damaged("0\r\n\x01not a grid\r\n");
        auto writeKept = [&](const QByteArray& bytes) {
            QFile f(folder + QStringLiteral("/unsaved.tvl"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        auto restoreEntry = [this]() -> QAction* {
            QMenu* menu = w->gridMenu();
            emit menu->aboutToShow();
            QAction* restore = test::actionIn(menu, QStringLiteral("actRestoreUnsaved"));
            return restore && restore->isVisible() ? restore : nullptr;
        };
        auto bytesOf = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        writeKept(damaged);
        QVERIFY(openWindow());
        const GridState fresh = w->editor().state();
        QAction* restore = restoreEntry();
        QVERIFY(restore);
        restore->trigger();
        QCOMPARE(warnings.texts.size(), size_t(1));
        QCOMPARE(warnings.texts[0], std::string("321:Error in LoadFile.  Error Message: Invalid file format")); // as a load tells it
        QVERIFY(w->editor().state() == fresh);
        QVERIFY(!restoreEntry());
        QCOMPARE(bytesOf(folder + QStringLiteral("/unsaved-unreadable.tvl")), damaged);
        QVERIFY(!QFile::exists(folder + QStringLiteral("/unsaved.tvl")));
        closeWindow();
        QVERIFY(openWindow());
        QVERIFY(!restoreEntry());
        // A second one goes beside the first, which stays as it was.
        closeWindow();
        writeKept(damaged + "2");
        QVERIFY(openWindow());
        restoreEntry()->trigger();
        QCOMPARE(bytesOf(folder + QStringLiteral("/unsaved-unreadable.tvl")), damaged);
        QCOMPARE(bytesOf(folder + QStringLiteral("/unsaved-unreadable-2.tvl")), damaged + "2");
        QVERIFY(!restoreEntry());
    }
};

QTEST_MAIN(TestWindow)
#include "test_window.moc"
