// The drawing tools in the real window on the offscreen platform: gapless
// strokes, region fill by Ctrl+click, Ctrl+Space and the grid menu, lines and
// rectangles dragged with a preview and cancelled with Escape, mirror
// painting with its axis line and its setting kept, and the flips and shifts
// with their keys.
#include "../../qt_support.h"
#include "ui/window/frmmain.h"
#include "ui/window/picture_box.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace tavolin;

namespace {

// The cells holding `code`, as text: one row a line, 'o' for a cell that
// holds it, '.' for one that does not.
QStringList cellsHolding(frmMAIN& w, const std::string& code)
{
    const int columns = GridLayout::columnsFor(w.editor().SizeMode());
    QStringList rows;
    for (int i = 0; i < kCellCount; ++i) {
        if (i % columns == 0)
            rows << QString();
        rows.last() += w.editor().cell(i).code == code ? QLatin1Char('o') : QLatin1Char('.');
    }
    return rows;
}

// The rows given, then blank rows to the grid's height.
QStringList rows(int columns, QStringList given)
{
    for (QString& row : given)
        row = row.leftJustified(columns, QLatin1Char('.'));
    while (given.size() < kCellCount / columns)
        given << QString(columns, QLatin1Char('.'));
    return given;
}

} // namespace

class TestDrawing : public QObject, test::WindowFixture {
    Q_OBJECT

    QWindow* window() const { return w->windowHandle(); }
    // Cell i's place in the window, and the keyboard focus on it.
    QRect box(int i) const { return cellGeometry(i); }
    QPoint at(int i) const { return cellInWindow(i); }
    void focus(int i) { w->picVAL->focusCell(i); }
    void press(int i, Qt::KeyboardModifiers m = {}) { QTest::mousePress(window(), Qt::LeftButton, m, at(i)); }
    void move(int i) { QTest::mouseMove(window(), at(i)); }
    void release(int i, Qt::KeyboardModifiers m = {}) { QTest::mouseRelease(window(), Qt::LeftButton, m, at(i)); }
    void undo() { QTest::keyClick(w->picVAL, Qt::Key_Z, Qt::ControlModifier); }
    void choose(int entry) { QTest::mouseClick(w->picICON[size_t(entry)], Qt::LeftButton, {}, QPoint(10, 10)); }
    qint64 shown(int i) const { return cellPicture(i); }
    qint64 pictureOf(int entry) const { return w->picICON[size_t(entry)]->picture().cacheKey(); }
    QAction* menuAction(const char* name) { return test::actionIn(w->gridMenu(), QString::fromLatin1(name)); }

private slots:
    void init()
    {
        QVERIFY(openWindow());
        focus(0);
        w->setMirrorPainting(false);
        choose(22); // "(L)"
    }
    void cleanup()
    {
        w->setMirrorPainting(false); // the setting outlives the window
        closeWindow();
    }

    // One move from the first box of a row to its last paints the row between.
    void strokeLeavesNoGaps()
    {
        press(0);
        move(11);
        move(35); // down two rows and back: the diagonal run between
        release(35);
        QCOMPARE(cellsHolding(*w, "(L)"), rows(12, {"oooooooooooo", "...........o", "...........o"}));
        QCOMPARE(w->history().undoSteps(), size_t(1));
        undo();
        QCOMPARE(cellsHolding(*w, "(L)"), rows(12, {}));
    }

    void ctrlClickCtrlSpaceAndTheMenuFillARegion()
    {
        // A ring of hearts; its inside is a region of its own.
        for (int i : {1, 2, 3, 13, 15, 25, 26, 27})
            w->editor().paintCell(i);
        choose(42); // "(Y)"
        QTest::mouseClick(window(), Qt::LeftButton, Qt::ControlModifier, at(14));
        QCOMPARE(cellsHolding(*w, "(Y)"), rows(12, {"", "..o"}));
        QCOMPARE(shown(14), pictureOf(42));
        QCOMPARE(w->history().undoSteps(), size_t(9));

        // Ctrl+Space on the focused box: the hearts, as one region.
        choose(40); // ":D"
        focus(2);
        QTest::keyClick(w->picVAL, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(cellsHolding(*w, ":D"), rows(12, {".ooo", ".o.o", ".ooo"}));

        // The grid menu fills the region of the box it was opened on.
        choose(4);
        focus(119);
        QTest::keyClick(w->picVAL, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(w->gridMenu()->isVisible());
        w->gridMenu()->close();
        QAction* fill = menuAction("actFillRegion");
        QCOMPARE(fill->text(), QStringLiteral("Fill region"));
        QCOMPARE(fill->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Space));
        fill->trigger();
        const std::string code = w->editor().palette().entry(4).code;
        QCOMPARE(cellsHolding(*w, code).join(QString()).count(QLatin1Char('o')), 120 - 9);
        undo();
        QCOMPARE(cellsHolding(*w, code), rows(12, {}));
    }

    void shiftDragPreviewsALineAndPaintsItOnRelease()
    {
        const QString text = w->outputBoxText();
        press(0, Qt::ShiftModifier);
        move(27);
        // Shown, not painted.
        for (int i : {0, 13, 14, 27})
            QCOMPARE(shown(i), pictureOf(22));
        QCOMPARE(shown(1), qint64(QPixmap().cacheKey()));
        QCOMPARE(cellsHolding(*w, "(L)"), rows(12, {}));
        QCOMPARE(w->outputBoxText(), text);
        move(24); // the preview follows: a vertical line now
        QCOMPARE(shown(27), qint64(QPixmap().cacheKey()));
        release(24, Qt::ShiftModifier);
        QCOMPARE(cellsHolding(*w, "(L)"), rows(12, {"o", "o", "o"}));
        QCOMPARE(w->history().undoSteps(), size_t(1));
        undo();
        QCOMPARE(cellsHolding(*w, "(L)"), rows(12, {}));
        QCOMPARE(shown(12), qint64(QPixmap().cacheKey()));
    }

    void ctrlShiftDragDrawsARectangle()
    {
        press(13, Qt::ControlModifier | Qt::ShiftModifier);
        move(40);
        release(40, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(cellsHolding(*w, "(L)"), rows(12, {"", ".oooo", ".o..o", ".oooo"}));
        QCOMPARE(w->history().undoSteps(), size_t(1));
    }

    void escapeCancelsALineOrARectangle_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("line") << int(Qt::ShiftModifier);
        QTest::newRow("rectangle") << int(Qt::ControlModifier | Qt::ShiftModifier);
    }
    void escapeCancelsALineOrARectangle()
    {
        QFETCH(int, modifiers);
        const auto m = Qt::KeyboardModifiers(modifiers);
        w->editor().paintCell(1); // under the preview: its own picture comes back
        choose(42);
        press(0, m);
        move(29);
        QCOMPARE(shown(1), pictureOf(42));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, m); // the drag's keys still held
        QCOMPARE(shown(1), pictureOf(22));
        QCOMPARE(shown(0), qint64(QPixmap().cacheKey()));
        move(30);
        release(30, m);
        QCOMPARE(cellsHolding(*w, "(Y)"), rows(12, {}));
        QCOMPARE(w->history().undoSteps(), size_t(1)); // the paint before it
        // The next press draws again.
        press(0, m);
        release(0, m);
        QVERIFY(w->editor().cell(0).code == "(Y)");
    }

    void mirrorPaintsBothSidesShowsTheAxisAndIsKept()
    {
        const QSize size = w->size();
        QAction* mirror = menuAction("actMirrorPainting");
        QVERIFY(mirror->isCheckable() && !mirror->isChecked());
        QVERIFY(!w->mirrorAxis()->isVisible());
        mirror->trigger();
        QVERIFY(w->mirrorPainting());
        QVERIFY(w->mirrorAxis()->isVisible());
        QCOMPARE(w->size(), size);
        // On the line between columns 6 and 7, over all ten rows.
        const QRect axis(w->mirrorAxis()->mapTo(w->clientArea(), QPoint()), w->mirrorAxis()->size());
        QCOMPARE(axis, QRect(box(6).x() - 1, box(0).y(), 2, box(119).bottom() + 1 - box(0).y()));

        // A stroke across the axis: the line lets the pointer through.
        press(3);
        move(7);
        release(7);
        QCOMPARE(cellsHolding(*w, "(L)"), rows(12, {"...oooooo"}));
        QTest::mouseClick(window(), Qt::LeftButton, {}, at(12));
        QCOMPARE(cellsHolding(*w, "(L)"), rows(12, {"...oooooo", "o..........o"}));

        // At 15 columns the axis runs down the middle column, which mirrors onto itself.
        QTest::mouseClick(w->cmdTOGGLE, Qt::LeftButton);
        QCOMPARE(w->mirrorAxis()->mapTo(w->clientArea(), w->mirrorAxis()->rect().center()).x(), box(7).center().x());
        w->editor().clearAll();
        press(7, Qt::ShiftModifier);
        move(37);
        release(37, Qt::ShiftModifier);
        QCOMPARE(cellsHolding(*w, "(L)"), rows(15, {".......o", ".......o", ".......o"}));

        // A new session starts with it on.
        closeWindow();
        QVERIFY(openWindow());
        QVERIFY(w->mirrorPainting());
        QVERIFY(w->mirrorAxis()->isVisible());
        QVERIFY(menuAction("actMirrorPainting")->isChecked());
        menuAction("actMirrorPainting")->trigger();
        QVERIFY(!w->mirrorPainting() && !w->mirrorAxis()->isVisible());
    }

    void flipsAndShiftsHaveTheirKeysAndUndoInOneStep_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QStringList>("after");
        const auto keys = [](Qt::Key k) { return QKeySequence(Qt::ALT | Qt::SHIFT | k); };
        QTest::newRow("flip left to right")
            << QStringLiteral("actFlipLeftRight") << QStringLiteral("Flip left to right") << keys(Qt::Key_H) << rows(12, {"..........oo", "...........o"});
        QTest::newRow("flip top to bottom") << QStringLiteral("actFlipTopBottom") << QStringLiteral("Flip top to bottom") << keys(Qt::Key_V)
                                            << rows(12, {"", "", "", "", "", "", "", "", "o", "oo"});
        QTest::newRow("shift left") << QStringLiteral("actShiftLeft") << QStringLiteral("Shift left") << keys(Qt::Key_Left)
                                    << rows(12, {"o..........o", "...........o"});
        QTest::newRow("shift right") << QStringLiteral("actShiftRight") << QStringLiteral("Shift right") << keys(Qt::Key_Right)
                                     << rows(12, {".oo", ".o"});
        QTest::newRow("shift up") << QStringLiteral("actShiftUp") << QStringLiteral("Shift up") << keys(Qt::Key_Up)
                                  << rows(12, {"o", "", "", "", "", "", "", "", "", "oo"});
        QTest::newRow("shift down") << QStringLiteral("actShiftDown") << QStringLiteral("Shift down") << keys(Qt::Key_Down)
                                    << rows(12, {"", "oo", "o"});
    }
    void flipsAndShiftsHaveTheirKeysAndUndoInOneStep()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(QKeySequence, keys);
        QFETCH(QStringList, after);
        for (int i : {0, 1, 12})
            w->editor().paintCell(i);
        const QStringList before = cellsHolding(*w, "(L)");
        QAction* entry = menuAction(qPrintable(action));
        QCOMPARE(entry->text(), text);
        QCOMPARE(entry->shortcut(), keys);

        // The key works from the grid, the palette, a button and the text boxes alike.
        focus(50);
        const std::vector<QWidget*> focuses = {w->picVAL, w->picICON[3], w->cmdCOPY, w->txtCURRENT, w->txtOUT};
        for (QWidget* focus : focuses) {
            focus->setFocus();
            const QString code = w->txtCURRENT->text();
            QTest::keyClick(focus, keys[0].key(), keys[0].keyboardModifiers());
            QCOMPARE(cellsHolding(*w, "(L)"), after);
            QCOMPARE(w->txtCURRENT->text(), code); // nothing typed into a box
            QCOMPARE(w->outputBoxText(), QString::fromStdString(w->editor().outputText()));
            this->focus(0); // Ctrl+Z in a text box would undo its text
            undo();
            QCOMPARE(cellsHolding(*w, "(L)"), before);
        }
        entry->trigger();
        QCOMPARE(cellsHolding(*w, "(L)"), after);
        QCOMPARE(shown(after.join(QString()).indexOf(QLatin1Char('o'))), pictureOf(22));
        QCOMPARE(w->history().undoSteps(), size_t(4));
    }

    void theMenuListsTheToolsAfterTheEditEntries()
    {
        QStringList names;
        for (QAction* a : w->gridMenu()->actions())
            names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        QCOMPARE(names.mid(0, 15), (QStringList{"actUndo", "actRedo", "-", "actPasteCodes", "-", "actFillRegion",
                                                "actMirrorPainting", "-", "actFlipLeftRight", "actFlipTopBottom",
                                                "actShiftLeft", "actShiftRight", "actShiftUp", "actShiftDown", "-"}));
    }
};

QTEST_MAIN(TestDrawing)
#include "test_drawing.moc"
