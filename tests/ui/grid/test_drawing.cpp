// The drawing tools in the real window on the offscreen platform: gapless
// strokes, region fill by Ctrl+click, Ctrl+Space and the grid menu, lines and
// rectangles dragged with a preview and cancelled with Escape, the
// symmetries with their axes and their setting kept, and the flips and
// shifts with their keys.
#include "../../qt_support.h"
#include "ui/window/frmmain.h"
#include "ui/common/picture_box.h"
#include "ui/grid/text_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>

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
    QAction* symmetryAction(const char* name)
    {
        return test::actionIn(menuAction("actSymmetry")->menu(), QString::fromLatin1(name));
    }

private slots:
    void init()
    {
        QVERIFY(openWindow());
        focus(0);
        w->setSymmetry(Symmetry::Off);
        choose(22); // "(L)"
    }
    void cleanup()
    {
        w->setSymmetry(Symmetry::Off); // the setting outlives the window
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
        QAction* mirror = symmetryAction("actSymmetryLeftRight");
        QCOMPARE(mirror->text(), QStringLiteral("Left and right"));
        QVERIFY(mirror->isCheckable() && !mirror->isChecked());
        QVERIFY(symmetryAction("actSymmetryOff")->isChecked());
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
        QVERIFY(symmetryAction("actSymmetryLeftRight")->isChecked());
        symmetryAction("actSymmetryOff")->trigger();
        QVERIFY(!w->mirrorPainting() && !w->mirrorAxis()->isVisible());
    }

    // The submenu offers every symmetry, the square ones on square grids
    // only; Four ways paints four cells with a click and shows both axes;
    // the diagonal shows its own; the choice is kept.
    void symmetriesPaintTheirImagesAndShowTheirAxes()
    {
        QMenu* menu = menuAction("actSymmetry")->menu();
        QCOMPARE(menuAction("actSymmetry")->text(), QStringLiteral("Symmetry"));
        QStringList captions;
        for (QAction* a : menu->actions())
            captions << a->text();
        QCOMPARE(captions, (QStringList{"Off", "Left and right", "Top and bottom", "Four ways", "Diagonal", "Half turn",
                                        "Quarter turn"}));
        // The menu bar's Grid menu has the same submenu, with Text... and the selection's entries.
        QMenu* bar = w->findChild<QMenu*>(QStringLiteral("mnuGrid"));
        QVERIFY(bar);
        emit bar->aboutToShow();
        QVERIFY(bar->actions().contains(menu->menuAction()));
        for (const char* name : {"actText", "actSelectTool", "actSelectAll", "actCopyCells", "actCutCells", "actDeleteCells"})
            QVERIFY2(test::actionIn(bar, QString::fromLatin1(name)), name);
        emit menu->aboutToShow();
        QVERIFY(!symmetryAction("actSymmetryDiagonal")->isEnabled());
        QVERIFY(!symmetryAction("actSymmetryQuarterTurn")->isEnabled());
        QVERIFY(symmetryAction("actSymmetryHalfTurn")->isEnabled());

        symmetryAction("actSymmetryFourWays")->trigger();
        QVERIFY(w->mirrorAxis()->isVisible() && w->horizontalAxis()->isVisible());
        const QRect across(w->horizontalAxis()->mapTo(w->clientArea(), QPoint()), w->horizontalAxis()->size());
        QCOMPARE(across, QRect(box(0).x(), box(60).y() - 1, box(11).right() + 1 - box(0).x(), 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, at(13));
        QCOMPARE(cellsHolding(*w, "(L)"), rows(12, {"", ".o........o.", "", "", "", "", "", "", ".o........o."}));
        QCOMPARE(w->history().undoSteps(), size_t(1));

        // On a square grid the diagonal is offered, and drawn.
        w->editor().setGridSize({6, 6});
        emit menu->aboutToShow();
        QVERIFY(symmetryAction("actSymmetryDiagonal")->isEnabled());
        symmetryAction("actSymmetryDiagonal")->trigger();
        QVERIFY(!w->mirrorAxis()->isVisible() && !w->horizontalAxis()->isVisible());
        QWidget* diagonal = w->picVAL->symmetryOverlay();
        QVERIFY(diagonal->isVisible());
        QCOMPARE(diagonal->size(), w->picVAL->size());
        // Back to a grid that is not square: the choice stays, nothing is drawn.
        w->editor().setGridSize({7, 6});
        QVERIFY(!diagonal->isVisible());
        w->editor().setGridSize({6, 6});
        QVERIFY(diagonal->isVisible());

        closeWindow();
        QVERIFY(openWindow());
        QCOMPARE(w->symmetry(), Symmetry::Diagonal);
        QVERIFY(symmetryAction("actSymmetryDiagonal")->isChecked());
    }

    // "Text..." and Ctrl+T: the dialog tells the text's size and what the
    // font lacks; OK floats it from the focused cell, and Enter puts it
    // down with the background and the symmetry's images, as one step.
    void textIsDrawnFromTheFocusedCell()
    {
        QAction* entry = menuAction("actText");
        QCOMPARE(entry->text(), QStringLiteral("Text..."));
        QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
        focus(13);
        QString told;
        bool okWithSnowman = true;
        test::whenModal([&](QWidget* m) {
            auto* dialog = qobject_cast<TextDialog*>(m);
            QVERIFY(dialog);
            QCOMPARE(dialog->fontBox()->currentText(), QStringLiteral("5x7"));
            dialog->textBox()->setText(QStringLiteral("H\u2603"));
            okWithSnowman = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
            told = dialog->status()->text();
            dialog->textBox()->setText(QStringLiteral("Hi"));
            dialog->fontBox()->setCurrentText(QStringLiteral("3x5"));
            dialog->backgroundBox()->setText(QStringLiteral("(Y)"));
            QCOMPARE(dialog->status()->text(), QStringLiteral("7 by 5 cells"));
            dialog->accept();
        });
        QTest::keyClick(w->picVAL, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!okWithSnowman);
        QCOMPARE(told, QStringLiteral("The font 5x7 has no letter for \u2603"));
        // Floating: shown, not painted; the arrows move it.
        QVERIFY(w->selection().tool().floating());
        QCOMPARE(cellsHolding(*w, "(L)"), rows(12, {}));
        QCOMPARE(shown(13), pictureOf(22));
        QTest::keyClick(w->picVAL, Qt::Key_Right);
        QCOMPARE(shown(14), pictureOf(22));
        QTest::keyClick(w->picVAL, Qt::Key_Left);
        QTest::keyClick(w->picVAL, Qt::Key_Return);
        QVERIFY(!w->selection().tool().floating());
        QCOMPARE(cellsHolding(*w, "(L)"), rows(12, {"", ".o.o.ooo", ".o.o..o", ".ooo..o", ".o.o..o", ".o.o.ooo"}));
        QCOMPARE(cellsHolding(*w, "(Y)"), rows(12, {"", "..o.o", "..o.oo.o", "....oo.o", "..o.oo.o", "..o.o"}));
        QCOMPARE(shown(13), pictureOf(22));
        QCOMPARE(shown(14), pictureOf(42));
        QCOMPARE(w->history().undoSteps(), size_t(1));
        w->history().undo();
        QCOMPARE(cellsHolding(*w, "(L)"), rows(12, {}));

        // With Left and right, from the top left: its mirror image too.
        w->setSymmetry(Symmetry::LeftRight);
        focus(0);
        QVERIFY(w->drawText("I", "3x5", std::nullopt));
        QTest::mouseClick(window(), Qt::LeftButton, {}, at(0)); // a click puts it down there
        QCOMPARE(cellsHolding(*w, "(L)"), rows(12, {"ooo......ooo", ".o........o.", ".o........o.", ".o........o.",
                                                    "ooo......ooo"}));
        QVERIFY(!w->drawText("I", "9x9", std::nullopt));
        QCOMPARE(w->history().undoSteps(), size_t(1));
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
        QCOMPARE(names.mid(0, 17), (QStringList{"actUndo", "actRedo", "-", "actPasteCodes", "-", "actFillRegion",
                                                "actSymmetry", "actText", "actSelection", "-", "actFlipLeftRight", "actFlipTopBottom",
                                                "actShiftLeft", "actShiftRight", "actShiftUp", "actShiftDown", "-"}));
    }
};

QTEST_MAIN(TestDrawing)
#include "test_drawing.moc"
