// The grid's own widget in the real window on the offscreen platform: the
// window resized giving the grid room, the zoom by keys, wheel and Fit with
// the grid scrolling when it does not fit, the pictures drawn for the zoom's
// size, every cell an element for screen readers, tooltips per cell, the
// colour the cells are painted on, "Grid size..." and grids of every size.
#include "../../qt_support.h"
#include "picture/dib.h"
#include "picture/emoji_drawing.h"
#include "picture/render.h"
#include "ui/window/frmmain.h"
#include "ui/grid/grid_size_dialog.h"
#include "ui/grid/grid_widget.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest>

using namespace tavolin;

class TestGridView : public QObject, protected test::WindowFixture {
    Q_OBJECT

    GridWidget* grid() const { return w->picVAL; }
    int side() const { return grid()->cellSide(); }
    void keys(QKeySequence sequence)
    {
        const QKeyCombination k = sequence[0];
        QTest::keyClick(grid(), k.key(), k.keyboardModifiers());
    }
    void wheel(int delta, Qt::KeyboardModifiers modifiers)
    {
        const QPoint at = inCell(30);
        QWheelEvent event(at, grid()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid(), &event);
    }
    // The inside of cell `i` as it is drawn: the picture's room within the border.
    QImage inside(int i) const
    {
        const QRect r = grid()->cellRect(i).adjusted(1, 1, -1, -1);
        return grid()->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QImage over(const QImage& picture, QColor background, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(background);
        QPainter painter(&image);
        painter.drawImage(0, 0, picture);
        return image;
    }
    static int difference(const QImage& a, const QImage& b)
    {
        int most = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                most = qMax(most, qMax(qAbs(p.red() - q.red()), qMax(qAbs(p.green() - q.green()), qAbs(p.blue() - q.blue()))));
            }
        return most;
    }

private slots:
    void init()
    {
        QVERIFY(openWindow());
        w->picVAL->focusCell(0);
    }
    void cleanup() { closeWindow(); }

    void theFocusedCellKeepsItsRowAndColumn()
    {
        // Row 4, column 6: at 12 columns cell 41.
        grid()->focusCell(41);
        QCOMPARE(focusedCell(), 41);
        const struct {
            GridSize size;
            int cell;
        } steps[] = {{{30, 30}, 3 * 30 + 5}, {{15, 8}, 3 * 15 + 5}, {{4, 2}, 1 * 4 + 3}, {{12, 10}, 1 * 12 + 3}};
        for (const auto& step : steps) {
            w->editor().setGridSize(step.size);
            QCOMPARE(focusedCell(), step.cell);
        }
        // Toggle too.
        QTest::mouseClick(w->cmdTOGGLE, Qt::LeftButton);
        grid()->setFocus();
        QCOMPARE(focusedCell(), 1 * 15 + 3);
    }

    void aResizedWindowGivesTheGridRoom()
    {
        QCOMPARE(w->gridArea->geometry(), QRect(208, 8, 252, 210));
        QVERIFY(!w->gridArea->horizontalScrollBar()->isVisible() && !w->gridArea->verticalScrollBar()->isVisible());
        resizeArea(QSize(700, 600));
        QTRY_COMPARE(area(), QSize(700, 600));
        // The output box keeps its height and its place above the bottom;
        // the grid's area takes the rest; the cells stay where they were.
        QCOMPARE(w->txtOUT->geometry(), QRect(208, 600 - 155, 700 - 216, 145));
        QCOMPARE(w->gridArea->geometry(), QRect(208, 8, 700 - 216, 600 - 155 - 6 - 8));
        QCOMPARE(cellGeometry(13), QRect(208 + 21, 8 + 21, 21, 21));
        // A window the user sized keeps its size through Toggle.
        QTest::mouseClick(w->cmdTOGGLE, Qt::LeftButton);
        QCOMPARE(area(), QSize(700, 600));
        QCOMPARE(cellGeometry(15), QRect(208, 8 + 21, 21, 21));
        // Back at the size made for the grid, Toggle sizes the window again.
        resizeArea(QSize(531, 379));
        QTRY_COMPARE(area(), QSize(531, 379));
        QTest::mouseClick(w->cmdTOGGLE, Qt::LeftButton);
        QCOMPARE(area(), QSize(468, 379));
        QCOMPARE(w->txtOUT->geometry(), QRect(208, 224, 252, 145));

        // Made smaller than the grid, the grid scrolls; a click still paints
        // the cell it lands on.
        w->resize(w->minimumSize());
        QTRY_COMPARE(w->size(), w->minimumSize());
        QVERIFY(w->gridArea->width() < 252);
        QTRY_VERIFY(w->gridArea->horizontalScrollBar()->isVisible());
        w->gridArea->horizontalScrollBar()->setValue(w->gridArea->horizontalScrollBar()->maximum());
        w->editor().choosePaletteEntry(42);
        const QPoint last = w->gridArea->viewport()->rect().topRight() + QPoint(-5, 5);
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, w->gridArea->viewport()->mapTo(w.get(), last));
        QVERIFY(w->editor().cell(11).code == "(Y)");
    }

    void zoomByKeysWheelAndFit_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("after");
        QTest::newRow("Ctrl+plus") << "in" << 26;
        QTest::newRow("Ctrl+=") << "equal" << 26;
        QTest::newRow("Ctrl+minus") << "out" << 17;
        QTest::newRow("Ctrl+wheel up") << "wheel in" << 26;
        QTest::newRow("Ctrl+wheel down") << "wheel out" << 17;
        QTest::newRow("wheel alone") << "wheel" << 21;
        QTest::newRow("Ctrl+0 after zooming") << "actual" << 21;
    }
    void zoomByKeysWheelAndFit()
    {
        QFETCH(QString, how);
        QFETCH(int, after);
        QCOMPARE(side(), kActualCellSide);
        if (how == "in")
            keys(QKeySequence(QKeySequence::ZoomIn));
        else if (how == "equal")
            keys(QKeySequence(Qt::CTRL | Qt::Key_Equal));
        else if (how == "out")
            keys(QKeySequence(QKeySequence::ZoomOut));
        else if (how == "wheel in")
            wheel(120, Qt::ControlModifier);
        else if (how == "wheel out")
            wheel(-120, Qt::ControlModifier);
        else if (how == "wheel")
            wheel(120, {});
        else if (how == "actual") {
            for (int i = 0; i < 3; ++i)
                keys(QKeySequence(QKeySequence::ZoomIn));
            QCOMPARE(side(), 40);
            keys(QKeySequence(Qt::CTRL | Qt::Key_0));
        }
        QCOMPARE(side(), after);
        QCOMPARE(grid()->size(), QSize(12 * after, 10 * after));
        // The window keeps its size, and a click paints the cell it lands on.
        QCOMPARE(area(), QSize(468, 379));
        w->editor().choosePaletteEntry(42);
        QTest::mouseClick(grid(), Qt::LeftButton, {}, grid()->cellRect(13).center());
        QVERIFY(w->editor().cell(13).code == "(Y)");
        QCOMPARE(grid()->cellAt(grid()->cellRect(13).center()), 13);
    }

    void zoomStopsAtItsEndsScrollsAndFits()
    {
        for (int i = 0; i < 20; ++i)
            w->zoomOut();
        QCOMPARE(side(), kSmallestCellSide);
        for (int i = 0; i < 20; ++i)
            w->zoomIn();
        QCOMPARE(side(), kLargestCellSide);
        // Far larger than its room, the grid scrolls; the focus brings its cell into sight.
        QTRY_VERIFY(w->gridArea->verticalScrollBar()->isVisible());
        grid()->focusCell(119);
        const QRect shown(grid()->mapFrom(w->gridArea->viewport(), QPoint()), w->gridArea->viewport()->size());
        QVERIFY(shown.contains(grid()->cellRect(119)));
        QCOMPARE(grid()->cellAtGlobal(grid()->mapToGlobal(grid()->cellRect(0).center())), -1); // scrolled away
        // Fit: the largest cells with which the whole grid shows.
        resizeArea(QSize(700, 600));
        QTRY_COMPARE(area(), QSize(700, 600));
        w->zoomToFit();
        QCOMPARE(side(), qMin((700 - 216) / 12, (600 - 169) / 10));
        QTRY_VERIFY(!w->gridArea->verticalScrollBar()->isVisible());
        QCOMPARE(cellGeometry(0).topLeft(), QPoint(208, 8));
        QCOMPARE(cellGeometry(119).bottomRight(), QPoint(208 + 12 * side() - 1, 8 + 10 * side() - 1));
        // The menu offers the zoom beside the drawing tools.
        for (const char* name : {"actZoomIn", "actZoomOut", "actActualSize", "actFitToWindow"})
            QVERIFY2(test::actionIn(w->gridMenu(), QString::fromLatin1(name)), name);
    }

    // Zoomed out, the grid is narrower than its room: a stroke from a row's
    // last cell past the grid's right edge (still over its room, beside the
    // next row's first cell's row) paints that cell alone, at every row.
    void aStrokePastTheRightEdgePaintsItsCellOnly()
    {
        for (int i = 0; i < 20; ++i)
            w->zoomOut();
        QCOMPARE(side(), kSmallestCellSide);
        const QWidget* room = w->gridArea->viewport();
        QVERIFY(room->mapTo(w.get(), QPoint(room->width(), 0)).x() > cellInWindow(11).x() + 4 * side());
        w->editor().choosePaletteEntry(42);
        for (const int last : {11, 59, 119}) {
            w->editor().clearAll();
            const QPoint from = cellInWindow(last);
            QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, from);
            for (int dx = side() / 2; dx <= 3 * side(); dx += side() / 2)
                QTest::mouseMove(w->windowHandle(), from + QPoint(dx, 0));
            QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, from + QPoint(3 * side(), 0));
            for (int i = 0; i < 120; ++i)
                QCOMPARE(w->editor().cell(i).code, std::string(i == last ? "(Y)" : ""));
        }
    }

    void picturesDrawnForTheZoomsSize()
    {
        w->txtOUT->setFocus(); // no focus ring over the cells
        w->editor().choosePaletteEntry(42);
        w->editor().paintCell(0);
        const Picture unicorn = w->emojiPictures().pictureOf("🦄");
        w->editor().chooseCode("🦄", unicorn);
        w->editor().paintCell(1);
        const QColor white = QColor::fromRgb(kPictureBackground);
        // At twice the size, the palette's double-size picture as it is.
        grid()->setCellSide(40);
        const QImage two = decodeBmp(readResource(palettePicturePath(42, 2))).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(inside(0), over(two, white, QSize(38, 38)));
        // At three times, the emoji drawn by the font at that size, not the
        // small picture enlarged.
        grid()->setCellSide(59);
        const QImage drawn = over(drawEmoji("🦄", 57), white, QSize(57, 57));
        const QImage small = pixmapOf(unicorn).toImage();
        const QImage enlarged = over(small.scaled(57, 57, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), white, QSize(57, 57));
        QVERIFY(difference(inside(1), drawn) <= 2);
        QVERIFY(difference(inside(1), enlarged) > 40);
        // Back at actual size, exactly the picture a box shows.
        grid()->setCellSide(kActualCellSide);
        QCOMPARE(inside(0), over(w->picICON[42]->picture().toImage(), white, QSize(19, 19)));
    }

    void screenReadersSeeEveryCell()
    {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid());
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->childCount(), 120);
        w->editor().choosePaletteEntry(42);
        w->editor().paintCell(30);
        QAccessibleInterface* cell = table->child(30);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("row 3, column 7: (Y) thumbs up"));
        QCOMPARE(cell->parent(), table);
        QCOMPARE(table->indexOfChild(cell), 30);
        QCOMPARE(table->child(30), cell); // the same element each time it is asked for
        QCOMPARE(cell->rect(), QRect(grid()->mapToGlobal(grid()->cellRect(30).topLeft()), QSize(21, 21)));
        QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        // Rows and columns for table navigation.
        QAccessibleTableInterface* rowsAndColumns = table->tableInterface();
        QVERIFY(rowsAndColumns);
        QCOMPARE(rowsAndColumns->rowCount(), 10);
        QCOMPARE(rowsAndColumns->columnCount(), 12);
        QCOMPARE(rowsAndColumns->cellAt(2, 6), cell);
        QCOMPARE(cell->tableCellInterface()->rowIndex(), 2);
        QCOMPARE(cell->tableCellInterface()->columnIndex(), 6);
        QCOMPARE(rowsAndColumns->cellAt(10, 0), nullptr);
        grid()->focusCell(30);
        QVERIFY(cell->state().focused);
        QCOMPARE(table->focusChild(), cell);
        // Zoomed, the same cell is found where it now shows; one scrolled away is off screen.
        for (int i = 0; i < 4; ++i)
            w->zoomIn();
        grid()->focusCell(30);
        QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        QCOMPARE(cell->rect().size(), QSize(side(), side()));
        grid()->focusCell(119);
        QVERIFY(table->child(0)->state().offscreen);
        QVERIFY(!table->child(119)->state().offscreen);
        // At 15 columns the same cell is renamed, and the count holds.
        QTest::mouseClick(w->cmdTOGGLE, Qt::LeftButton);
        QCOMPARE(table->childCount(), 120);
        QCOMPARE(table->child(30)->text(QAccessible::Name), QStringLiteral("row 3, column 1: (Y) thumbs up"));
    }

    void tooltipNamesTheCellUnderThePointer()
    {
        w->editor().choosePaletteEntry(22);
        w->editor().paintCell(5);
        for (int cell : {5, 6}) {
            QHelpEvent help(QEvent::ToolTip, inCell(cell), grid()->mapToGlobal(inCell(cell)));
            QApplication::sendEvent(grid(), &help);
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), grid()->cellToolTip(cell));
        }
        QVERIFY(QToolTip::text().startsWith(QStringLiteral("Blank\n")));
        QToolTip::hideText();
    }

    void gridSizeDialogChangesTheSizeAsOneUndoStep()
    {
        w->editor().choosePaletteEntry(42);
        w->editor().paintCell(119); // row 10, column 12
        QAction* entry = test::actionIn(w->gridMenu(), QStringLiteral("actGridSize"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Grid size..."));
        // Cancelled, nothing changes.
        test::whenModal([](QWidget* m) { static_cast<QDialog*>(m)->reject(); });
        entry->trigger();
        QCOMPARE(w->editor().gridSize(), kDesignedSize);
        QCOMPARE(w->history().undoSteps(), size_t(1));

        QStringList presets;
        test::whenModal([&](QWidget* m) {
            auto* dialog = qobject_cast<GridSizeDialog*>(m);
            QVERIFY(dialog);
            QCOMPARE(dialog->size(), kDesignedSize); // opens on the present size
            for (auto* b : dialog->findChildren<QPushButton*>(QRegularExpression("^preset")))
                presets << b->text();
            dialog->findChild<QPushButton*>("preset30x30")->click();
            QCOMPARE(dialog->size(), (GridSize{30, 30}));
            dialog->accept();
        });
        entry->trigger();
        QCOMPARE(presets, (QStringList{"12 by 10", "15 by 8", "16 by 16", "20 by 20", "30 by 30", "40 by 40"}));
        QCOMPARE(w->editor().gridSize(), (GridSize{30, 30}));
        // The cell kept its row and column; the window took the new grid's size.
        QVERIFY(w->editor().cell(9 * 30 + 11).code == "(Y)");
        QCOMPARE(grid()->cellCount(), 900);
        QCOMPARE(w->size(), w->naturalSize());
        QCOMPARE(grid()->cellName(9 * 30 + 11), QStringLiteral("row 10, column 12: (Y) thumbs up"));
        QCOMPARE(w->history().undoSteps(), size_t(2));

        // Typed sizes, each side from 1 to 100; cut off, the cell comes back with Undo.
        test::whenModal([](QWidget* m) {
            auto* columns = m->findChild<QSpinBox*>("gridColumns");
            auto* rows = m->findChild<QSpinBox*>("gridRows");
            QCOMPARE(columns->minimum(), 1);
            QCOMPARE(rows->maximum(), 100);
            columns->setValue(5);
            rows->setValue(100);
            static_cast<QDialog*>(m)->accept();
        });
        entry->trigger();
        QCOMPARE(w->editor().gridSize(), (GridSize{5, 100}));
        QCOMPARE(grid()->size(), QSize(5 * 21, 100 * 21));
        w->history().undo();
        QCOMPARE(w->editor().gridSize(), (GridSize{30, 30}));
        QVERIFY(w->editor().cell(9 * 30 + 11).code == "(Y)");
        w->history().undo();
        QCOMPARE(w->editor().gridSize(), kDesignedSize);
        QVERIFY(w->editor().cell(119).code == "(Y)");
        QCOMPARE(area(), QSize(468, 379));
        QCOMPARE(cellGeometry(119), QRect(208 + 21 * 11, 8 + 21 * 9, 21, 21));
    }

    // Through any sizes, a window the user did not resize is back at the
    // designed geometry at 12 by 10 and at 15 by 8.
    void designedSizesBringBackTheDesignedWindow_data()
    {
        QTest::addColumn<QList<GridSize>>("sizes");
        QTest::addColumn<QSize>("window");
        const GridSize wide = kWideSize;
        QTest::newRow("1x1, 12x10") << QList<GridSize>{{1, 1}, kDesignedSize} << QSize(468, 379);
        QTest::newRow("1x100, 12x10") << QList<GridSize>{{1, 100}, kDesignedSize} << QSize(468, 379);
        QTest::newRow("100x100, 1x1, 12x10") << QList<GridSize>{{100, 100}, {1, 1}, kDesignedSize} << QSize(468, 379);
        QTest::newRow("15x8, 1x5, 15x8") << QList<GridSize>{wide, {1, 5}, wide} << QSize(531, 379);
        QTest::newRow("100x1, 15x8") << QList<GridSize>{{100, 1}, wide} << QSize(531, 379);
        QTest::newRow("100x100, 15x8, 12x10") << QList<GridSize>{{100, 100}, wide, kDesignedSize} << QSize(468, 379);
    }
    void designedSizesBringBackTheDesignedWindow()
    {
        QFETCH(QList<GridSize>, sizes);
        QFETCH(QSize, window);
        for (const GridSize& size : sizes) {
            w->editor().setGridSize(size);
            QTest::qWait(20); // the platform settles each resize, as between a user's changes
        }
        QTRY_COMPARE(w->clientArea()->size(), window);
        QCOMPARE(w->size(), window + QSize(0, w->menuBar()->height()));
        QCOMPARE(w->txtOUT->geometry().bottom(), w->clientArea()->height() - 11);
    }

    void everySizeShowsPaintsAndNamesItsCells_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        for (auto [c, r] : {std::pair{1, 1}, {1, 100}, {100, 1}, {30, 30}, {100, 100}})
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(c).arg(r))) << c << r;
    }
    void everySizeShowsPaintsAndNamesItsCells()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        w->editor().setGridSize(GridSize{columns, rows});
        const int last = columns * rows - 1;
        QCOMPARE(grid()->cellCount(), columns * rows);
        QCOMPARE(grid()->size(), QSize(columns, rows) * kActualCellSide);
        QCOMPARE(cellGeometry(0).topLeft(), QPoint(208, 8));
        // The window no larger than its screen, and never smaller than the classic one.
        const QSize screen = w->screen()->availableSize() - (w->frameGeometry().size() - w->size());
        QCOMPARE(w->size(), QSize(qMin(208 + qMax(columns * 21, 252) + 8, screen.width()),
                                  qMin(bar().height() + 8 + qMax(rows * 21, 210) + 161, screen.height())));
        QCOMPARE(w->txtOUT->geometry().bottom(), area().height() - 11);
        // The last cell brought into sight by the keyboard, then clicked where it shows.
        grid()->focusCell(last);
        w->editor().choosePaletteEntry(22);
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, cellInWindow(last));
        QVERIFY(w->editor().cell(last).code == "(L)");
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid());
        QCOMPARE(table->childCount(), columns * rows);
        QCOMPARE(table->child(last)->text(QAccessible::Name),
                 QStringLiteral("row %1, column %2: (L) red heart").arg(rows).arg(columns));
        // Fit shows it whole, as far as the smallest cells allow.
        w->zoomToFit();
        const QSize room = w->gridArea->maximumViewportSize();
        QCOMPARE(side(), qBound(kSmallestCellSide, qMin(room.width() / columns, room.height() / rows), kLargestCellSide));
        // Toggle Grid Size goes to 12 by 10 from any other size, as one undo step.
        QTest::mouseClick(w->cmdTOGGLE, Qt::LeftButton);
        QCOMPARE(w->editor().gridSize(), kDesignedSize);
        QCOMPARE(grid()->cellCount(), 120);
        w->history().undo();
        QCOMPARE(w->editor().gridSize(), (GridSize{columns, rows}));
    }

    void cellsPaintedOnTheBackgroundChosen()
    {
        QCOMPARE(grid()->background(), QColor::fromRgb(kPictureBackground));
        QCOMPARE(inside(7).pixelColor(9, 9), QColor::fromRgb(kPictureBackground));
        const QColor dark(0x31, 0x33, 0x38);
        grid()->setBackground(dark);
        QCOMPARE(inside(7).pixelColor(9, 9), dark);
        QCOMPARE(inside(7).pixelColor(0, 0), dark);
    }
};

QTEST_MAIN(TestGridView)
#include "test_grid_view.moc"
