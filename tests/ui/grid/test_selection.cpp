// The selection in the real window on the offscreen platform: the tool by
// its key, a drag that selects and one that moves, the dashed outline told
// to screen readers, Shift+arrows, Ctrl+arrows, Ctrl+A, Delete, a flip of
// the selection only, and copied cells on the clipboard as the chat's text
// and as the program's own form, pasted into another window cell for cell,
// blanks included, as a floating selection put down with a click.
#include "../../qt_support.h"
#include "ui/grid/selection_commands.h"
#include "ui/window/frmmain.h"

#include <QClipboard>
#include <QMimeData>
#include <QtTest>

using namespace tavolin;

namespace {

// The cells as text: one row a line, 'o' for "(L)", 'y' for "(Y)", '.' for
// a blank, '?' for anything else.
QStringList art(frmMAIN& w)
{
    const int columns = w.editor().columns();
    QStringList rows;
    for (int i = 0; i < w.editor().cellCount(); ++i) {
        if (i % columns == 0)
            rows << QString();
        const std::string& code = w.editor().cell(i).code;
        rows.last() += code == "(L)" ? QLatin1Char('o') : code == "(Y)" ? QLatin1Char('y') : code.empty() ? QLatin1Char('.') : QLatin1Char('?');
    }
    return rows;
}

QStringList rows(QStringList given, int columns = 12, int count = 10)
{
    for (QString& row : given)
        row = row.leftJustified(columns, QLatin1Char('.'));
    while (given.size() < count)
        given << QString(columns, QLatin1Char('.'));
    return given;
}

} // namespace

class TestSelection : public QObject, test::WindowFixture {
    Q_OBJECT

    QWindow* window() const { return w->windowHandle(); }
    QPoint at(int i) const { return cellInWindow(i); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(w->picVAL, k, m); }
    std::optional<CellRect> selected() const { return w->selection().tool().rect(); }

private slots:
    void init()
    {
        QVERIFY(openWindow());
        w->picVAL->focusCell(0);
        w->editor().choosePaletteEntry(22); // "(L)"
        for (int i : {0, 1, 13})
            w->editor().paintCell(i);
        w->history().clear();
    }
    void cleanup() { closeWindow(); }

    void dragSelectsAndMovesWithTheTool()
    {
        QAction* tool = test::actionIn(test::actionIn(w->gridMenu(), QStringLiteral("actSelection"))->menu(),
                                       QStringLiteral("actSelectTool"));
        QVERIFY(tool && tool->isCheckable());
        QCOMPARE(tool->text(), QStringLiteral("Select"));
        key(Qt::Key_S);
        QVERIFY(tool->isChecked() && w->selection().tool().toolOn());
        // A drag selects; nothing is painted.
        QTest::mousePress(window(), Qt::LeftButton, {}, at(0));
        QTest::mouseMove(window(), at(13));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, at(13));
        QCOMPARE(selected(), (CellRect{0, 0, 2, 2}));
        QCOMPARE(art(*w), rows({"oo", ".o"}));
        QWidget* outline = w->picVAL->selectionOutline();
        QVERIFY(outline->isVisible());
        QCOMPARE(outline->geometry(), w->picVAL->cellRect(0).united(w->picVAL->cellRect(13)));
        QCOMPARE(tool->shortcut(), QKeySequence(Qt::Key_S));
        QCOMPARE(outline->accessibleName(), QStringLiteral("Selection: rows 1 to 2, columns 1 to 2, 2 by 2 cells"));
        QCOMPARE(w->picVAL->accessibleDescription(), outline->accessibleName());
        // A drag from inside moves the cells, leaving blanks: one step.
        QTest::mousePress(window(), Qt::LeftButton, {}, at(1));
        QTest::mouseMove(window(), at(28));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, at(28));
        QCOMPARE(art(*w), rows({"", "", "...oo", "....o"}));
        QCOMPARE(selected(), (CellRect{3, 2, 2, 2}));
        QCOMPARE(w->history().undoSteps(), size_t(1));
        // Ctrl+arrows move it on, kept inside the grid.
        w->picVAL->focusCell(27);
        for (int k = 0; k < 12; ++k)
            key(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(art(*w), rows({"", "", "..........oo", "...........o"}));
        QCOMPARE(w->history().undoSteps(), size_t(8)); // seven moves, then the edge
        // Delete clears it; Escape gives it up.
        key(Qt::Key_Delete);
        QCOMPARE(art(*w), rows({}));
        key(Qt::Key_Escape);
        QCOMPARE(selected(), std::nullopt);
        QVERIFY(!outline->isVisible());
        // The tool off again, a press paints.
        key(Qt::Key_S);
        QTest::mouseClick(window(), Qt::LeftButton, {}, at(5));
        QCOMPARE(art(*w), rows({".....o"}));
    }

    void keysSelectAndTheFlipsTakeTheSelectionOnly()
    {
        w->picVAL->focusCell(0);
        key(Qt::Key_Right, Qt::ShiftModifier);
        key(Qt::Key_Right, Qt::ShiftModifier);
        key(Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(selected(), (CellRect{0, 0, 3, 2}));
        QTest::keyClick(w->picVAL, Qt::Key_H, Qt::AltModifier | Qt::ShiftModifier); // Flip left to right
        QCOMPARE(art(*w), rows({".oo", ".o."}));
        QCOMPARE(w->history().undoSteps(), size_t(1));
        key(Qt::Key_Escape);
        QCOMPARE(selected(), std::nullopt);
        key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(selected(), (CellRect{0, 0, 12, 10}));
        // A smaller grid cuts the selection to it.
        w->editor().setGridSize({2, 2});
        QCOMPARE(selected(), (CellRect{0, 0, 2, 2}));
    }

    // Copied cells reach another window cell for cell, blanks included; the
    // text on the clipboard is the chat's.
    void copiedCellsPasteIntoAnotherWindow()
    {
        w->picVAL->focusCell(0);
        key(Qt::Key_Right, Qt::ShiftModifier);
        key(Qt::Key_Down, Qt::ShiftModifier);
        key(Qt::Key_C, Qt::ControlModifier);
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        QCOMPARE(mime->text(), QStringLiteral("(L)(L)\r\n:)(L)\r\n"));
        QCOMPARE(mime->data(QString::fromLatin1(kCellsMimeType)), QByteArray("2x2\r\n(L)\r\n(L)\r\n\r\n(L)\r\n"));
        key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(art(*w), rows({}));

        // The other window is full of "(Y)": the blank comes across as a blank.
        frmMAIN other(test::realPalette(), &warnings);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.editor().choosePaletteEntry(42);
        other.editor().fillBlanks();
        other.picVAL->focusCell(5);
        other.pasteIntoGrid();
        QVERIFY(other.selection().tool().floating());
        QCOMPARE(art(other)[0], QStringLiteral("yyyyyyyyyyyy")); // not yet put down
        QCOMPARE(other.picVAL->cellPicture(5).cacheKey(), other.picICON[22]->picture().cacheKey());
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {},
                          other.picVAL->mapTo(&other, other.picVAL->cellRect(14).center()));
        QStringList expected(10, QStringLiteral("yyyyyyyyyyyy"));
        expected[1] = QStringLiteral("yyooyyyyyyyy");
        expected[2] = QStringLiteral("yy.oyyyyyyyy");
        QCOMPARE(art(other), expected);
        QCOMPARE(other.selection().tool().rect(), (CellRect{2, 1, 2, 2}));
        QCOMPARE(other.history().undoSteps(), size_t(2)); // the fill, the paste
        QVERIFY(warnings.texts.empty());
    }
};

QTEST_MAIN(TestSelection)
#include "test_selection.moc"
