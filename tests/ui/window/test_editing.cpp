// Editing comfort in the real window on the offscreen platform: undo and
// redo of every kind of edit, drag strokes, picking, keyboard painting,
// paste, dropped files, tooltips.
#include "../../qt_support.h"
#include "ui/window/basmain.h"
#include "ui/window/frmmain.h"
#include "ui/common/picture_box.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavolin;

namespace {


// What the user sees of the grid: codes, pictures, size, boxes, text.
struct Seen {
    // Held by value, so a Seen taken before an edit keeps its state while the window goes on
    // changing.
    GridState state;
    std::vector<QRect> boxes;
    // Cache keys, not pixels: two pictures compare equal only when they share the same image data,
    // so an identical drawing made anew would count as a difference.
    std::vector<qint64> pictures;
    QString text;
    // Changes with the designed size, which tells a toggle or a load of the wider grid apart even
    // if all else matched.
    int width;
    explicit Seen(frmMAIN& w) : state(w.editor().state()), text(w.outputBoxText()), width(w.width())
    {
        // Walks as many cells as the grid has now, so two grids of different sizes give lists of
        // different lengths and never compare equal.
        for (int i = 0; i < w.picVAL->cellCount(); ++i) {
            boxes.push_back(w.picVAL->cellGeometry(i));
            pictures.push_back(w.picVAL->cellPicture(i).cacheKey());
        }
    }
    bool operator==(const Seen&) const = default;
};

} // namespace

// Drives a real window by mouse and key events and compares what it shows before and after. Qt
// Test calls init() and cleanup() around each test, and around each row of a _data function, so
// every one starts with a new window and an empty history; only the temporary folder is shared.
// Mouse clicks on the palette set the current code, clicks on cells paint it, and the history's
// step count shows what was recorded as one edit.
class TestEditing : public QObject, protected test::WindowFixture {
    Q_OBJECT

    QTemporaryDir dir;

    QPoint centre(QWidget* box) const { return box->rect().center(); }
    void click(QWidget* box, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseClick(box, b, {}, centre(box)); }
    // Sends only the first combination of the sequence. That is enough for standard keys such as
    // QKeySequence::Paste, whose binding depends on the platform.
    void key(QWidget* target, QKeySequence keys)
    {
        const QKeyCombination k = keys[0];
        QTest::keyClick(target, k.key(), k.keyboardModifiers());
    }
    // A stroke as a real pointer makes it, through the window, so that Qt
    // routes the moves and the release to the box the press went to.
    QWindow* window() const { return w->windowHandle(); }
    // Leaves the button down: a stroke is pressAt, then moveTo for each cell, then releaseAt, in
    // that order.
    void pressAt(int cell) { QTest::mousePress(window(), Qt::LeftButton, {}, cellInWindow(cell)); }
    void moveTo(int cell) { QTest::mouseMove(window(), cellInWindow(cell)); }
    void releaseAt(int cell) { QTest::mouseRelease(window(), Qt::LeftButton, {}, cellInWindow(cell)); }
    // Goes to the grid itself, so it is the grid's history that steps back; the text boxes have
    // their own undo, reached through undo_in.
    void undo() { key(w->picVAL, QKeySequence(Qt::CTRL | Qt::Key_Z)); }
    void redo(bool withY) { key(w->picVAL, withY ? QKeySequence(Qt::CTRL | Qt::Key_Y) : QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)); }

private slots:
    // A failed check here keeps the test function from running, so the tests can use w without
    // looking at it first.
    void init()
    {
        QVERIFY(openWindow());
        w->picVAL->focusCell(0);
    }
    // Also runs after a test that failed halfway, and after fileNamedAtStart, which has already
    // let go of the window.
    void cleanup() { closeWindow(); }

    void undoRedoEveryKindOfEdit_data()
    {
        // Each name must match a branch in undoRedoEveryKindOfEdit. One without a branch would
        // edit nothing and fail at the check that something changed.
        QTest::addColumn<QString>("edit");
        for (const char* e : {"paint", "stroke", "fill", "clearmatch", "clear", "toggle", "load", "paste"})
            QTest::newRow(e) << e;
    }

    // Every size through the window's keys and buttons: a size change, painting
    // the last cell, the arrows, a flip, a shift, Fill blanks, and Toggle to
    // 12 by 10, each one undo step.
    void otherSizesThroughTheKeys_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("1 by 1") << 1 << 1;
        QTest::newRow("1 by 100") << 1 << 100;
        QTest::newRow("30 by 30") << 30 << 30;
        QTest::newRow("100 by 100") << 100 << 100;
    }
    void otherSizesThroughTheKeys()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        // Taken before the size change, since the undos at the end must lead all the way back to
        // it.
        const Seen designed(*w);
        w->editor().setGridSize({columns, rows});
        const int last = columns * rows - 1;
        QCOMPARE(w->picVAL->cellCount(), last + 1);
        click(w->picICON[42]);
        // Space paints the focused cell, so the focus has to be on the last one first; at 30 by 30
        // that is cell 899.
        w->picVAL->focusCell(last);
        QTest::keyClick(w->picVAL, Qt::Key_Space);
        QCOMPARE(w->editor().cell(last).code, std::string("(Y)"));
        QCOMPARE(w->outputBoxText().toStdString(), w->editor().outputText());
        // Moving the focus must paint nothing and add no step: the flip below still finds the code
        // where it was painted, and the undo count has no room for the arrows.
        for (int k : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up})
            QTest::keyClick(w->picVAL, Qt::Key(k));
        key(w->picVAL, QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_H));
        // Cells are numbered row by row, so a flip takes the last cell to the first of its row:
        // 899 - 29 = 870 at 30 by 30. With one column it stays where it is.
        QCOMPARE(w->editor().cell(last - (columns - 1)).code, std::string("(Y)"));
        key(w->picVAL, QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Down));
        QTest::mouseClick(w->cmdFILL, Qt::LeftButton);
        QCOMPARE(w->outputBoxText().toStdString(), w->editor().outputText());
        QTest::mouseClick(w->cmdTOGGLE, Qt::LeftButton);
        QCOMPARE(w->editor().gridSize(), kDesignedSize);
        QCOMPARE(w->picVAL->cellCount(), 120);
        // A flip of one column and a shift of one row change nothing: no step.
        const int steps = 4 + (columns > 1 ? 1 : 0) + (rows > 1 ? 1 : 0);
        // The size change, the paint, the fill and the toggle are the four counted for every size.
        // 1 by 100 adds the shift for 5 undos, 30 by 30 adds the flip as well for 6.
        for (int i = 0; i < steps; ++i)
            undo();
        // The grid as it was, every picture shown and the text (the window's
        // own geometry is its own to choose).
        const Seen now(*w);
        QVERIFY(now.state == designed.state);
        QCOMPARE(now.pictures, designed.pictures);
        QCOMPARE(now.text, designed.text);
    }

    void undoRedoEveryKindOfEdit()
    {
        QFETCH(QString, edit);
        click(w->picICON[42]);
        clickCell(0);
        // A second code, which also stays the current one: clearing the matches then has cell 13
        // to clear, while cell 0 holds something else.
        click(w->picICON[40]);
        clickCell(13);
        const Seen before(*w);
        if (edit == "paint") {
            clickCell(7);
        } else if (edit == "stroke") {
            // Four cells in one gesture; the count of three steps at the end holds only if they
            // are recorded together.
            pressAt(1);
            for (int i : {2, 3, 4})
                moveTo(i);
            releaseAt(4);
        } else if (edit == "fill") {
            QTest::mouseClick(w->cmdFILL, Qt::LeftButton);
        } else if (edit == "clearmatch") {
            QTest::mouseClick(w->cmdCLEARMATCH, Qt::LeftButton);
        } else if (edit == "clear") {
            QTest::mouseClick(w->cmdCLEAR, Qt::LeftButton);
        } else if (edit == "toggle") {
            QTest::mouseClick(w->cmdTOGGLE, Qt::LeftButton);
        } else if (edit == "load") {
            QFile f(dir.filePath("g.tvl"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The first line is the size mode, the codes follow one to a line from cell 0.
            f.write("1\r\n(L)\r\n(K)\r\n");
            // Closed before loading, so that the buffered bytes are on disk when the file is read.
            f.close();
            w->loadFile(f.fileName());
        } else if (edit == "paste") {
            QGuiApplication::clipboard()->setText(QStringLiteral("(Y)(Y)\r\n:(\r\n"));
            w->picVAL->focusCell(0);
            key(w->picVAL, QKeySequence::Paste);
        }
        const Seen after(*w);
        // Guards the checks below: an edit that did nothing would make undo and redo look right
        // without testing them.
        QVERIFY(!(after == before));
        w->picVAL->focusCell(0);
        undo();
        QVERIFY(Seen(*w) == before);
        redo(false);
        QVERIFY(Seen(*w) == after);
        undo();
        redo(true);
        QVERIFY(Seen(*w) == after);
        // Counted after the last redo, so it also shows that undo and redo put the step back
        // rather than adding new ones.
        QCOMPARE(w->history().undoSteps(), size_t(3)); // two paints, then the edit
    }

    void strokeIsOneStepAndShowsAsItGoes()
    {
        click(w->picICON[22]);
        pressAt(10);
        // Cells 10 and 11 end the first row of twelve, and 23 = 11 + 12 lies right below 11, so
        // the stroke turns a corner without skipping a cell.
        moveTo(11);
        // The boxes follow the stroke before it ends.
        QCOMPARE(cellPicture(11), w->picICON[22]->picture().cacheKey());
        QVERIFY(w->outputBoxText().contains("(L)(L)"));
        moveTo(23);
        releaseAt(23);
        for (int i : {10, 11, 23})
            QVERIFY(w->editor().cell(i).code == "(L)");
        QCOMPARE(w->history().undoSteps(), size_t(1));
        // A single undo has to blank all three cells.
        undo();
        for (int i : {10, 11, 23})
            QVERIFY(w->editor().cell(i).code.empty());
    }

    void rightClickPicksFromTheGrid()
    {
        click(w->picICON[45]);
        clickCell(50);
        // Another code becomes current first; otherwise the right click could do nothing and the
        // checks would still pass.
        click(w->picICON[1]);
        clickCell(50, Qt::RightButton);
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral("(W)"));
        QCOMPARE(w->picCURRENT->picture().cacheKey(), w->picICON[45]->picture().cacheKey());
        QVERIFY(w->editor().cell(50).code == "(W)"); // the cell is not changed
        // Still the one step of the paint: picking is not an edit.
        QCOMPARE(w->history().undoSteps(), size_t(1));
    }

    void keyboardChoosesAndPaints()
    {
        // Palette: from ":)" (column 0, row 0) right three places is ":D".
        w->picICON[34]->setFocus();
        // Each key goes to whatever has the focus by then, as the focus moves on with every press.
        // The picICON indices do not follow the places on screen: 34, three to the left of 40, and
        // 0 right below 40.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->picICON[40]));
        QTest::keyClick(w->picICON[40], Qt::Key_Down); // column 3, row 1: "(A)"
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->picICON[0]));
        QTest::keyClick(w->picICON[0], Qt::Key_Space);
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral("(A)"));
        // Grid: down one row is twelve cells on, and edges stop the focus;
        // the palette's last column and the grid's first lead to each other.
        w->picVAL->focusCell(0);
        QTest::keyClick(w->picVAL, Qt::Key_Up);
        QCOMPARE(focusedCell(), 0);
        QTest::keyClick(w->picVAL, Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->picICON[11])); // ":S", column 7 of row 0
        QTest::keyClick(w->picICON[11], Qt::Key_Right);
        QCOMPARE(focusedCell(), 0);
        QTest::keyClick(w->picVAL, Qt::Key_Down);
        QCOMPARE(focusedCell(), 12);
        // Return paints the focused cell, as Space does in otherSizesThroughTheKeys.
        QTest::keyClick(w->picVAL, Qt::Key_Return);
        QVERIFY(w->editor().cell(12).code == "(A)");
        QTest::mouseClick(w->cmdTOGGLE, Qt::LeftButton);
        // Rows are now fifteen cells long, so the same key leads from 12 to 12 + 15 = 27.
        w->picVAL->focusCell(12);
        QTest::keyClick(w->picVAL, Qt::Key_Down);
        QCOMPARE(focusedCell(), 27);
        // The focused box shows a focus mark.
        const QImage marked = w->picVAL->grab(w->picVAL->cellRect(27)).toImage();
        const QColor mark = w->picVAL->palette().color(QPalette::Highlight);
        bool seen = false;
        // Looks along the second row of pixels, just inside the box's top edge; one pixel in the
        // highlight colour is enough.
        for (int x = 0; x < marked.width(); ++x)
            seen = seen || marked.pixelColor(x, 1) == mark;
        QVERIFY(seen);
    }

    void tooltipsNameTheEmoticon()
    {
        QCOMPARE(w->picICON[42]->toolTip(), QStringLiteral("(Y) thumbs up"));
        QCOMPARE(w->picICON[34]->toolTip(), QStringLiteral(":) smiling face"));
        // The blank entry has no code to put before its name.
        QCOMPARE(w->picICON[47]->toolTip(), QStringLiteral("Blank"));
    }

    void copyThenPasteAfterClearAll()
    {
        for (int i = 0; i < 120; i += 7) {
            // The remainder keeps to entries 0 to 46, leaving out the blank at 47; cell 49, for
            // one, gets entry 2.
            click(w->picICON[size_t(i % 47)]);
            clickCell(i);
        }
        QTest::mouseClick(w->cmdCOPY, Qt::LeftButton);
        const QString copied = QGuiApplication::clipboard()->text();
        QTest::mouseClick(w->cmdCLEAR, Qt::LeftButton);
        // The focus is away from cell 0 on purpose: pasting a whole grid's text must give that
        // same text back, not one moved along to the focused cell.
        w->picVAL->focusCell(3);
        key(w->picVAL, QKeySequence::Paste);
        QCOMPARE(w->outputBoxText(), copied);
        // The text holds codes only, so this shows that the paste found the picture again from the
        // code.
        QCOMPARE(cellPicture(7), w->picICON[7]->picture().cacheKey());
    }

    void textBoxesKeepTheirOwnUndo()
    {
        // No palette entry is chosen, so this paints the code a new window starts with, ":)".
        clickCell(0);
        const GridState painted = w->editor().state();
        w->txtOUT->setFocus();
        w->txtOUT->moveCursor(QTextCursor::End);
        QTest::keyClicks(w->txtOUT, "xyz");
        undo_in(w->txtOUT);
        QVERIFY(!w->txtOUT->toPlainText().contains("xyz"));
        QVERIFY(w->editor().state() == painted); // the grid's paint stays

        w->txtCURRENT->setFocus();
        // Selected so that the typing replaces the code; one undo must then bring ":)" back whole,
        // and the editor's current code must follow the box both ways.
        w->txtCURRENT->selectAll();
        QTest::keyClicks(w->txtCURRENT, "ab");
        QVERIFY(w->editor().currentCode() == "ab");
        undo_in(w->txtCURRENT);
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral(":)"));
        QVERIFY(w->editor().currentCode() == ":)");
        QTest::keyClick(w->txtCURRENT, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral("ab"));
        QVERIFY(w->editor().state() == painted);
    }

    void pastedLinesIntoCurrentKeepTheFirst()
    {
        // What a user pastes into the Current: box becomes a code a file can
        // hold; the box shows the code held, not the raw text.
        w->txtCURRENT->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("r\rs"));
        w->txtCURRENT->selectAll();
        QTest::keyClick(w->txtCURRENT, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(w->editor().currentCode() == "r");
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral("r"));

        // One byte for each character, so the limit in bytes and the length of the text shown can
        // be compared with the same number.
        QGuiApplication::clipboard()->setText(QString(int(kMaxCodeBytes) + 100, QLatin1Char('x')));
        w->txtCURRENT->selectAll();
        QTest::keyClick(w->txtCURRENT, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w->editor().currentCode().size(), kMaxCodeBytes);
        QCOMPARE(w->txtCURRENT->text().size(), qsizetype(kMaxCodeBytes));
        // The longest code must also reach a cell uncut.
        clickCell(5);
        QCOMPARE(w->editor().cell(5).code.size(), kMaxCodeBytes);
    }

    void droppedGridFileLoads()
    {
        QFile f(dir.filePath("dropped.tvl"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("0\r\n(K)\r\n");
        f.close();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(f.fileName())});
        // Events made by hand and sent directly: sendEvent returns once they are handled, so the
        // results can be checked at once. The mime data is only pointed to and has to outlive
        // them.
        QDragEnterEvent enter(QPoint(300, 100), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(w.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(300, 100), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(w.get(), &drop);
        QVERIFY(w->editor().cell(0).code == "(K)");

        QMimeData other;
        // No file of this name is ever written, so nothing in its contents can play a part in the
        // refusal.
        other.setUrls({QUrl::fromLocalFile(dir.filePath("notes.txt"))});
        QDragEnterEvent refuse(QPoint(300, 100), Qt::CopyAction, &other, Qt::LeftButton, {});
        QApplication::sendEvent(w.get(), &refuse);
        QVERIFY(!refuse.isAccepted());
    }

    void fileNamedAtStart()
    {
        // The fixture's window goes first, leaving the one Main makes as the only one.
        w.reset();
        QFile f(dir.filePath("start.tvl"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("1\r\n(F)\r\n");
        f.close();
        auto main = basMAIN::Main(f.fileName());
        QVERIFY(main);
        QCOMPARE(main->editor().SizeMode(), 1);
        QVERIFY(main->editor().cell(0).code == "(F)");
        // Loading at the start may count as one step or as none; more would mean that something
        // else was recorded.
        QVERIFY(!main->history().canUndo() || main->history().undoSteps() == 1);

        // A bad path: the usual warning, and the program still starts.
        main.reset();
        QString text;
        // Set up before Main is called, because the warning is modal and Main does not return
        // until it is closed. If no box appeared, text would stay empty and the last check would
        // fail.
        test::whenModal([&](QWidget* m) {
            // The object name Qt itself gives to the text label of a QMessageBox.
            text = m->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            m->close();
        });
        auto again = basMAIN::Main(dir.filePath("missing.tvl"));
        QVERIFY(again && again->isVisible());
        QCOMPARE(text, QStringLiteral("53:Error in LoadFile.  Error Message: File not found"));
    }

private:
    // Sends Ctrl+Z to the box given, where undo() would send it to the grid.
    void undo_in(QWidget* box) { QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier); }
};

// Makes the application object and runs the slots. The moc file is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestEditing)
#include "test_editing.moc"
