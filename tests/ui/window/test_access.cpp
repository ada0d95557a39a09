// What screen readers, keyboard users, high-density screens and dark themes
// get from the real window on the offscreen platform: accessible names and
// their changes, tooltips, the grid menu's edit entries, the focus ring, the
// pictures chosen for the screen's density, light boxes and a fixed export
// background in a dark palette. Run at device pixel ratio 1 and again at 2
// (QT_SCALE_FACTOR=2); saves screenshots of the window into the build folder.
#include "../../qt_support.h"
#include "picture/render.h"
#include "picture/dib.h"
#include "ui/window/frmmain.h"
#include "ui/window/output_box.h"

#include <QLineEdit>
#include "ui/common/picture_box.h"

#include <QAccessible>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavolin;

namespace {

QString screenshotPath(const QString& what, qreal ratio)
{
    return QStringLiteral(TAVOLIN_SCREENSHOTS "/screenshot-%1-%2x.png").arg(what).arg(ratio);
}

} // namespace

class TestAccess : public QObject, protected test::WindowFixture {
    Q_OBJECT

    test::ScriptedDialogs dialogs;

    QAccessibleInterface* a11y(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }
    QString name(QWidget* widget) { return a11y(widget)->text(QAccessible::Name); }
    void paint(int entry, int cell)
    {
        w->editor().choosePaletteEntry(entry);
        w->editor().paintCell(cell);
    }
    QStringList menuNames()
    {
        QStringList names;
        for (QAction* a : w->gridMenu()->actions())
            names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        return names;
    }
    QAction* menuAction(const char* objectName) { return test::actionIn(w->gridMenu(), objectName); }

private slots:
    void init()
    {
        QVERIFY(openWindow(&dialogs));
    }
    void cleanup() { closeWindow(); }

    void screenReadersHearNamesRolesAndChanges()
    {
        QAccessibleInterface* palette = a11y(w->picICON[42]);
        QCOMPARE(palette->role(), QAccessible::Button);
        QCOMPARE(palette->text(QAccessible::Name), QStringLiteral("(Y) thumbs up"));
        QCOMPARE(name(w->picICON[47]), QStringLiteral("blank"));
        QCOMPARE(cellAccess(17)->role(), QAccessible::Cell);
        QCOMPARE(cellAccess(17)->text(QAccessible::Name), QStringLiteral("row 2, column 6: blank"));
        QVERIFY(cellAccess(17)->text(QAccessible::Description).contains("Right click: pick"));
        QCOMPARE(a11y(w->picCURRENT)->role(), QAccessible::Graphic);
        QCOMPARE(name(w->picCURRENT), QStringLiteral("Current: :) smiling face"));
        QCOMPARE(name(w->txtCURRENT), QStringLiteral("Current:"));
        QCOMPARE(name(w->txtOUT), QStringLiteral("Output text"));

        // A screen reader's press chooses, as a click does.
        QAccessibleActionInterface* actions = palette->actionInterface();
        QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(name(w->picCURRENT), QStringLiteral("Current: (Y) thumbs up"));

        // Painting a cell renames it; its value reads the same. (That the
        // change reaches screen readers is shown through AT-SPI, end to end:
        // the offscreen platform has no accessibility bridge to send it to.)
        cellAccess(17)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(w->editor().cell(17).code == "(Y)");
        QCOMPARE(cellAccess(17)->text(QAccessible::Name), QStringLiteral("row 2, column 6: (Y) thumbs up"));
        QCOMPARE(cellAccess(17)->text(QAccessible::Value), cellAccess(17)->text(QAccessible::Name));
        QCOMPARE(cellAccess(17)->valueInterface()->currentValue().toInt(), 42); // the entry it holds
        QCOMPARE(cellAccess(16)->valueInterface()->currentValue().toInt(), 47); // blank
        QVERIFY(!a11y(w->picICON[42])->valueInterface());

        // A typed code is read as typed; at 15 columns cell 17 is row 2, column 3.
        w->editor().setCurrentCode("(odd)");
        w->editor().paintCell(18);
        QCOMPARE(cellAccess(18)->text(QAccessible::Name), QStringLiteral("row 2, column 7: (odd)"));
        QCOMPARE(name(w->picCURRENT), QStringLiteral("Current: (odd)"));
        QTest::mouseClick(w->cmdTOGGLE, Qt::LeftButton);
        QCOMPARE(cellAccess(17)->text(QAccessible::Name), QStringLiteral("row 2, column 3: (Y) thumbs up"));
        QCOMPARE(cellAccess(119)->text(QAccessible::Name), QStringLiteral("row 8, column 15: blank"));
    }

    void tooltipsTellWhatAndHow()
    {
        const QString before = w->picVAL->cellToolTip(5);
        QVERIFY(before.startsWith(QStringLiteral("Blank\n")));
        for (const char* hint : {"Right click: pick", "Shift+right click", "the menu key", "Shift+F10"})
            QVERIFY2(before.contains(QLatin1String(hint)), hint);
        QTest::mouseClick(w->picICON[22], Qt::LeftButton, {}, QPoint(10, 10)); // "(L)"
        clickCell(5, Qt::LeftButton, {});
        const QString after = w->picVAL->cellToolTip(5);
        QVERIFY(after.startsWith(QStringLiteral("(L) red heart\n")));
        QCOMPARE(after.mid(after.indexOf('\n')), before.mid(before.indexOf('\n')));
        // Buttons name their keys.
        QVERIFY(w->cmdCLEAR->toolTip().contains("Alt+C"));
        QVERIFY(w->cmdCOPY->toolTip().contains("Ctrl+Shift+C"));
        for (QPushButton* b : {w->cmdCLEAR, w->cmdFILL, w->cmdCLEARMATCH, w->cmdSAVE, w->cmdLOAD, w->cmdTOGGLE,
                               w->cmdCOPY})
            QVERIFY2(!b->toolTip().isEmpty(), qPrintable(b->objectName()));
    }

    void gridMenuUndoRedoAndPaste()
    {
        const QStringList names = menuNames();
        QCOMPARE(names.mid(0, 5), (QStringList{"actUndo", "actRedo", "-", "actPasteCodes", "-"}));
        QVERIFY(names.contains("actSavePicture"));
        QAction* undo = menuAction("actUndo");
        QAction* redo = menuAction("actRedo");
        QAction* paste = menuAction("actPasteCodes");
        QCOMPARE(undo->text(), QStringLiteral("Undo"));
        QCOMPARE(redo->text(), QStringLiteral("Redo"));
        QCOMPARE(paste->text(), QStringLiteral("Paste codes"));
        QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(redo->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                                         QKeySequence(Qt::CTRL | Qt::Key_Y)}));
        QCOMPARE(paste->shortcut(), QKeySequence(QKeySequence::Paste));

        // The entries are enabled as the menu opens, when there is a step to take.
        auto open = [this] {
            w->gridMenu()->popup(w->picVAL->mapToGlobal(inCell(0) - QPoint(10, 10) + QPoint(10, 10)));
            QTRY_VERIFY(w->gridMenu()->isVisible());
            w->gridMenu()->close();
        };
        open();
        QVERIFY(!undo->isEnabled() && !redo->isEnabled() && paste->isEnabled());
        paint(42, 3);
        open();
        QVERIFY(undo->isEnabled() && !redo->isEnabled());
        undo->trigger();
        QVERIFY(w->editor().cell(3).code.empty());
        open();
        QVERIFY(!undo->isEnabled() && redo->isEnabled());
        redo->trigger();
        QVERIFY(w->editor().cell(3).code == "(Y)");

        QGuiApplication::clipboard()->setText(QStringLiteral(":D(L)\r\n"));
        paste->trigger();
        QVERIFY(w->editor().cell(0).code == ":D");
        QVERIFY(w->editor().cell(1).code == "(L)");
    }

    void keyboardReachesTheGridFromThePalette()
    {
        // The blank slot is column 7 of row 5: Right goes on to row 5 of the grid.
        w->picICON[47]->setFocus();
        QTest::keyClick(w->picICON[47], Qt::Key_Right);
        QCOMPARE(focusedCell(), 60);
        QTest::keyClick(w->picVAL, Qt::Key_Space);
        QVERIFY(w->editor().cell(60).code == ":)"); // painted with the current emoticon
        QTest::mouseClick(w->cmdTOGGLE, Qt::LeftButton);
        w->picICON[10]->setFocus(); // "(C)", column 7 of row 3
        QTest::keyClick(w->picICON[10], Qt::Key_Right);
        QCOMPARE(focusedCell(), 45);
        QTest::keyClick(w->picVAL, Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->picICON[10]));
        // Below the palette's rows, the grid's first column is an edge.
        w->picVAL->focusCell(90);
        QTest::keyClick(w->picVAL, Qt::Key_Left);
        QCOMPARE(focusedCell(), 90);
    }

    void focusRingInsideTheBox()
    {
        PictureBox* box = w->picICON[34];
        const QSize size = box->size();
        auto ringAt = [](const QImage& image, int x, int y, const QColor& ring) {
            return image.pixelColor(x, y).rgb() == ring.rgb();
        };
        const QColor ring = box->palette().color(QPalette::Highlight);
        const QImage plain = box->grab().toImage();
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        const qreal r = box->devicePixelRatioF();
        const QImage focused = box->grab().toImage();
        QCOMPARE(box->size(), size);
        QCOMPARE(focused.size(), size * r);
        // Two pixels wide just inside the border, on all four sides; the
        // border and the middle of the picture are left as they were.
        for (int i = 1; i < 20; ++i) {
            for (int d : {1, 2, 18, 19}) {
                QVERIFY(ringAt(focused, int(d * r), int(i * r), ring));
                QVERIFY(ringAt(focused, int(i * r), int(d * r), ring));
            }
        }
        QCOMPARE(focused.pixelColor(0, 10).rgb(), plain.pixelColor(0, 10).rgb());
        for (int y = 3; y < 18; ++y)
            for (int x = 3; x < 18; ++x)
                QCOMPARE(focused.pixelColor(int(x * r), int(y * r)).rgb(), plain.pixelColor(int(x * r), int(y * r)).rgb());
        QVERIFY(!ringAt(plain, 1, 1, ring));
        w->grab().save(screenshotPath("window-focus", r));
    }

    void picturesForTheScreensDensity()
    {
        const qreal ratio = w->devicePixelRatioF();
        const int r = qRound(ratio);
        paint(42, 0);
        paint(21, 1);
        w->grab().save(screenshotPath("window", ratio));
        for (int k : {42, 2, 21, 33}) {
            // Every 2x picture is compiled in, at twice its 1x size.
            const QImage one = w->picICON[size_t(k)]->picture().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage two = decodeBmp(readResource(palettePicturePath(k, 2))).convertToFormat(QImage::Format_RGB32);
            QCOMPARE(two.size(), one.size() * 2);
            QVERIFY(two != one.scaled(one.size() * 2)); // more than doubled pixels
            // The box shows the one for its screen, from the top-left of the
            // inside, clipped to the 19 by 19 pixels of the inside.
            const QImage expected = ratio >= 1.5 ? two : one;
            const QImage grab = w->picICON[size_t(k)]->grab().toImage();
            QCOMPARE(grab.size(), QSize(21, 21) * r);
            for (int y = 0; y < qMin(19 * r, expected.height()); ++y)
                for (int x = 0; x < qMin(19 * r, expected.width()); ++x)
                    QCOMPARE(grab.pixelColor(x + r, y + r).rgb(), expected.pixelColor(x, y).rgb());
        }
        // Grid boxes and the current picture share the same choice.
        const QImage cell = w->picVAL->grab(w->picVAL->cellRect(1)).toImage();
        QCOMPARE(cell, w->picICON[21]->grab().toImage());
    }

    void redrawnPicturesInsideTheVisibleBox()
    {
        // A box shows 19 by 19 pixels of a picture (38 by 38 of a 2x one).
        // The ASL picture and the handcuffs are larger: beyond that corner
        // they hold only background, and the handcuffs are drawn dark.
        auto picture = [](int k, int scale) {
            return decodeBmp(readResource(palettePicturePath(k, scale))).convertToFormat(QImage::Format_RGB32);
        };
        for (int scale : {1, 2}) {
            for (int k : {2, 21}) {
                const QImage image = picture(k, scale);
                int dark = 0;
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        const QColor c = image.pixelColor(x, y);
                        if (x >= 19 * scale || y >= 19 * scale)
                            QVERIFY2(qMin(c.red(), qMin(c.green(), c.blue())) >= 224,
                                     qPrintable(QStringLiteral("picture %1 at %2x: ink at %3, %4").arg(k).arg(scale).arg(x).arg(y)));
                        else if (c.lightness() < 96)
                            ++dark;
                    }
                }
                if (k == 21)
                    QVERIFY(dark >= 40 * scale * scale);
            }
            // The two hugs are one picture and its mirror image.
            QCOMPARE(picture(19, scale), picture(14, scale).mirrored(true, false));
        }
    }

    void darkPaletteKeepsBoxesLightAndTheExportWhite()
    {
        const QPalette light = QApplication::palette();
        QPalette dark = light;
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            dark.setColor(group, QPalette::Window, QColor(0x30, 0x30, 0x30));
            dark.setColor(group, QPalette::Base, QColor(0x20, 0x20, 0x20));
            dark.setColor(group, QPalette::Button, QColor(0x38, 0x38, 0x38));
            dark.setColor(group, QPalette::WindowText, QColor(0xee, 0xee, 0xee));
            dark.setColor(group, QPalette::Text, QColor(0xee, 0xee, 0xee));
            dark.setColor(group, QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
            dark.setColor(group, QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
        }
        QApplication::setPalette(dark);
        QCoreApplication::processEvents();
        paint(42, 0);
        paint(33, 13);
        w->picVAL->focusCell(13);
        const qreal r = w->devicePixelRatioF();
        w->grab().save(screenshotPath("window-dark", r));
        const QRgb white = QColor::fromRgb(kPictureBackground).rgb();
        // A blank box, and the rainbow's box below its 17 rows, are light.
        QCOMPARE(w->picICON[47]->grab().toImage().pixelColor(int(10 * r), int(10 * r)).rgb(), white);
        QCOMPARE(w->picICON[33]->grab().toImage().pixelColor(int(10 * r), int(19 * r)).rgb(), white);
        QCOMPARE(w->picVAL->palette().color(QPalette::Base), QColor(0x20, 0x20, 0x20));
        // Its border still shows against it: darker than the light window text.
        QVERIFY(w->picICON[47]->grab().toImage().pixelColor(0, int(10 * r)).lightness() < 160);

        QTemporaryDir dir;
        dialogs.path = dir.filePath("dark.png").toStdString();
        w->savePicture();
        QApplication::setPalette(light);
        QVERIFY(warnings.texts.empty());
        const QImage saved(QString::fromStdString(dialogs.path));
        QCOMPARE(saved.size(), QSize(12 * kPictureCell, 10 * kPictureCell));
        for (QPoint p : {QPoint(0, 0), QPoint(saved.width() - 1, saved.height() - 1), QPoint(22 * 1, 21)})
            QCOMPARE(saved.pixelColor(p).rgb(), white);
    }
};

QTEST_MAIN(TestAccess)
#include "test_access.moc"
