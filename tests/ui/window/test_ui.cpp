// The main window on the offscreen platform: its controls, their geometry,
// clicks reaching the model, the clipboard and the warning box.
#include "../../qt_support.h"
#include "picture/dib.h"
#include "ui/window/basmain.h"
#include "ui/files/file_commands.h"
#include "ui/window/frmmain.h"
#include "ui/common/picture_box.h"

#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QtEndian>
#include <QtTest>

using namespace tavolin;

namespace {

// The output text of a grid with nothing painted, at the given number of columns. Blank cells come
// out as ":)", so this is the baseline that the tests compare with or edit at known positions.
std::string uniform(int columns)
{
    return test::uniformText(":)", columns);
}

} // namespace

// Each test gets its own window from init() and loses it in cleanup(), so no test depends on
// clicks made in another. Most tests send mouse and key events to the widgets, then check both
// sides: the editor's cells and codes, and the text, pictures and geometry that the window shows.
class TestMainWindow : public QObject, protected test::WindowFixture {
    Q_OBJECT


    void click(QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 10)); }
    QString out() const { return w->outputBoxText(); }

private slots:
    // Qt Test calls this before each test function and before each data row, so every row of
    // controls() starts with a new window too.
    void init()
    {
        QVERIFY(openWindow(nullptr, false));
    }
    void cleanup() { closeWindow(); }

    void startState()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("Tavolin-- by Vennaby"));
        QCOMPARE(out().toStdString(), uniform(12));
        QCOMPARE(w->editor().SizeMode(), 0);
        QCOMPARE(area(), QSize(468, 379));
        QCOMPARE(w->size(), QSize(468, 379) + bar()); // taller by the menu bar alone
        QVERIFY(w->minimumSize() != w->maximumSize()); // the window may be resized, and maximized
        QVERIFY(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(!w->windowIcon().isNull());
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral(":)"));
        QVERIFY(!w->picCURRENT->picture().isNull());
        // Equal cache keys mean that both boxes share the same pixmap contents, not just pictures
        // that look alike. The later tests use the same comparison to tell which entry a cell was
        // painted with.
        QCOMPARE(w->picCURRENT->picture().cacheKey(), w->picICON[34]->picture().cacheKey());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtOUT));
        // A blank cell shows no picture even though the output text holds ":)" for it.
        for (int i = 0; i < kCellCount; ++i)
            QVERIFY(w->picVAL->cellPicture(i).isNull());
        // Entry 47 is the one without a picture. Choosing it also makes the current code empty, as
        // typedCodeIsTheCurrentCode() checks.
        QVERIFY(w->picICON[47]->picture().isNull());
    }

    // The caption is compared only for buttons, labels and line edits. The empty captions in the
    // rows for txtOUT and the picture boxes are therefore placeholders that nothing checks.
    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("geometry"); // pixels at 15 twips each
        QTest::newRow("lblLABEL") << "lblLABEL" << "Current:" << QRect(8, 152, 57, 17);
        QTest::newRow("txtCURRENT") << "txtCURRENT" << ":)" << QRect(72, 152, 25, 19);
        QTest::newRow("picCURRENT") << "picCURRENT" << "" << QRect(104, 152, 21, 21);
        QTest::newRow("cmdCLEAR") << "cmdCLEAR" << "&Clear All" << QRect(136, 152, 65, 25);
        QTest::newRow("cmdFILL") << "cmdFILL" << "Fill blanks with current." << QRect(8, 184, 193, 25);
        QTest::newRow("cmdCLEARMATCH") << "cmdCLEARMATCH" << "Clear items matching current."
                                       << QRect(8, 216, 193, 25);
        QTest::newRow("cmdSAVE") << "cmdSAVE" << "Save this macro." << QRect(8, 248, 193, 25);
        QTest::newRow("cmdLOAD") << "cmdLOAD" << "Load a saved macro." << QRect(8, 280, 193, 25);
        QTest::newRow("cmdTOGGLE") << "cmdTOGGLE" << "Toggle Grid Size." << QRect(8, 312, 193, 25);
        QTest::newRow("cmdCOPY") << "cmdCOPY" << "Copy to Clipboard." << QRect(8, 344, 193, 25);
        QTest::newRow("txtOUT") << "txtOUT" << "" << QRect(208, 224, 252, 145);
        QTest::newRow("picICON(34)") << "picICON(34)" << "" << QRect(8, 8, 21, 21);
        QTest::newRow("picICON(40)") << "picICON(40)" << "" << QRect(80, 8, 21, 21);
        QTest::newRow("picICON(47)") << "picICON(47)" << "" << QRect(176, 128, 21, 21);
        QTest::newRow("picVAL(0)") << "picVAL(0)" << "" << QRect(208, 8, 21, 21);
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, geometry);
        if (name == QLatin1String("picVAL(0)")) {
            // A cell of the grid, which paints its cells itself.
            QCOMPARE(cellGeometry(0), geometry);
            return;
        }
        // Controls are looked up by object name, so renaming one in the window breaks its row
        // here. The check that follows leaves the function before a null pointer could be used.
        auto* c = w->findChild<QWidget*>(name);
        QVERIFY2(c, qPrintable(name));
        QCOMPARE(c->geometry(), geometry);
        if (auto* b = qobject_cast<QPushButton*>(c)) {
            QCOMPARE(b->text(), caption);
            QVERIFY(!b->isDefault() && !b->autoDefault());
            // Verdana, or where it is missing its metric-compatible stand-in.
            QVERIFY(b->font().family() == "Verdana" ||
                    (!QFontDatabase::hasFamily("Verdana") && b->font().family() == "DejaVu Sans"));
            // 8.25 points are 11 pixels at 96 dots per inch.
            QCOMPARE(b->font().pointSizeF(), 8.25);
            // The caption fits its button.
            QVERIFY(b->fontMetrics().horizontalAdvance(b->text().remove('&')) < b->width() - 4);
        }
        if (auto* l = qobject_cast<QLabel*>(c))
            QCOMPARE(l->text(), caption);
        if (auto* e = qobject_cast<QLineEdit*>(c))
            QCOMPARE(e->text(), caption);
    }

    // Mode 0 has 12 columns and mode 1 has 15, with the same number of cells, so switching modes
    // moves cells between rows.
    void everyBoxInBothSizes()
    {
        for (int mode : {0, 1}) {
            w->editor().SetGridSize(mode);
            const int n = mode ? 15 : 12;
            // Cells touch, at 21 pixels a step. Cell 13 is at column 1, row 1 with 12 columns, so
            // at (229, 29); with 15 columns it is at column 13, row 0, so at (481, 8).
            for (int i = 0; i < kCellCount; ++i)
                QCOMPARE(cellGeometry(i), QRect(208 + 21 * (i % n), 8 + 21 * (i / n), 21, 21));
            // Palette boxes are also 21 pixels wide but step by 24, which leaves a gap of 3. Entry
            // 47 at column 7, row 5 lands at (176, 128), as in controls_data().
            for (const PaletteEntry& e : w->editor().palette().entries())
                QCOMPARE(w->picICON[size_t(e.index)]->geometry(), QRect(8 + 24 * e.column, 8 + 24 * e.row, 21, 21));
            // The output box is as wide as the grid above it: 12 * 21 = 252 or 15 * 21 = 315. The
            // client area adds 208 to the left and 8 to the right, giving 468 or 531.
            QCOMPARE(w->txtOUT->geometry(), QRect(208, 224, mode ? 315 : 252, 145));
            QCOMPARE(w->clientArea()->size(), QSize(mode ? 531 : 468, 379));
        }
    }

    void toggleTwiceRestoresEverything()
    {
        // A painted cell makes the text differ from that of a fresh grid. Without it, a toggle
        // that wiped the grid would still pass the text comparison at the end.
        click(w->picICON[40]);
        clickCell(13);
        std::vector<QRect> boxes;
        for (int i = 0; i < kCellCount; ++i)
            boxes.push_back(cellGeometry(i));
        const QString text = out();
        const QRect outBox = w->txtOUT->geometry();
        QTest::mouseClick(w->cmdTOGGLE, Qt::LeftButton);
        QCOMPARE(w->editor().SizeMode(), 1);
        QCOMPARE(w->width(), 531);
        QTest::mouseClick(w->cmdTOGGLE, Qt::LeftButton);
        QCOMPARE(w->editor().SizeMode(), 0);
        for (int i = 0; i < kCellCount; ++i)
            QCOMPARE(cellGeometry(i), boxes[size_t(i)]);
        QCOMPARE(w->txtOUT->geometry(), outBox);
        QCOMPARE(w->width(), 468);
        QCOMPARE(out(), text);
    }

    void clicksReachTheModel()
    {
        click(w->picICON[40]);
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral(":D"));
        QCOMPARE(w->picCURRENT->picture().cacheKey(), w->picICON[40]->picture().cacheKey());
        QCOMPARE(out().toStdString(), uniform(12)); // choosing does not rebuild
        clickCell(5);
        QCOMPARE(cellPicture(5), w->picICON[40]->picture().cacheKey());
        std::string expected = uniform(12);
        // Cell 5 is in the first row, after five cells of two characters each and before any line
        // break, so its code starts at character 10.
        expected.replace(10, 2, ":D");
        QCOMPARE(out().toStdString(), expected);

        QTest::mouseClick(w->cmdFILL, Qt::LeftButton);
        QVERIFY(w->editor().cell(0).code == ":D");
        // Cell 0 gets a different code from its neighbours. Clearing the matches must then empty
        // that cell alone and leave ":D" in cell 1.
        click(w->picICON[42]);
        clickCell(0);
        QTest::mouseClick(w->cmdCLEARMATCH, Qt::LeftButton);
        QVERIFY(w->editor().cell(0).code.empty());
        QVERIFY(w->picVAL->cellPicture(0).isNull());
        QVERIFY(w->editor().cell(1).code == ":D");
        QTest::mouseClick(w->cmdCLEAR, Qt::LeftButton);
        QCOMPARE(out().toStdString(), uniform(12));
    }

    // Typing changes the current code but not the current picture. A cell painted afterwards has
    // the typed code in the text and the picture of the entry chosen last.
    void typedCodeIsTheCurrentCode()
    {
        click(w->picICON[40]);
        // With the old code selected, the first typed character replaces it instead of adding to
        // it.
        w->txtCURRENT->selectAll();
        QTest::keyClicks(w->txtCURRENT, "(zz)");
        QVERIFY(w->editor().currentCode() == "(zz)");
        clickCell(0);
        QVERIFY(out().startsWith("(zz):)"));
        QCOMPARE(cellPicture(0), w->picICON[40]->picture().cacheKey());
        // And the box follows the model when a palette entry is chosen.
        click(w->picICON[47]);
        QCOMPARE(w->txtCURRENT->text(), QString());
        QVERIFY(w->picCURRENT->picture().isNull());
    }

    void altCClearsAll()
    {
        click(w->picICON[42]);
        QTest::mouseClick(w->cmdFILL, Qt::LeftButton);
        QVERIFY(w->editor().cell(7).code == "(Y)");
        // Access keys work only in the active window, and activation may arrive late, so the test
        // waits for it before sending the key.
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The key goes to the output box on purpose: Alt+C must reach the button even while a text
        // box has the focus.
        w->txtOUT->setFocus();
        QTest::keyClick(w->txtOUT, Qt::Key_C, Qt::AltModifier);
        // An access key animates the button's click before it fires.
        QTRY_VERIFY(w->editor().cell(7).code.empty());
        QCOMPARE(out().toStdString(), uniform(12));
    }

    // Copy takes the text from the box, not from the model, so whatever the user typed there is
    // copied too.
    void copyTakesTheBoxAsEdited()
    {
        w->txtOUT->moveCursor(QTextCursor::Start);
        QTest::keyClicks(w->txtOUT, "hi");
        QTest::mouseClick(w->cmdCOPY, Qt::LeftButton);
        const std::string copied = QGuiApplication::clipboard()->text().toStdString();
        QCOMPARE(copied, "hi" + uniform(12));
        // The next rebuild discards the edits.
        clickCell(0);
        // The current code is still ":)", so painting cell 0 leaves the model's text as it was.
        // The box must drop the typed "hi" even though the grid's text has not changed.
        QCOMPARE(out().toStdString(), uniform(12));
    }

    void otherControlsChangeNothing()
    {
        // Both the whole grid state and the box's text are kept, so a click that altered either
        // one would show.
        const GridState before = w->editor().state();
        const QString text = out();
        for (QWidget* c : std::initializer_list<QWidget*>{w->picCURRENT, w->lblLABEL, w->txtCURRENT, w->txtOUT})
            QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(w->editor().state() == before);
        QCOMPARE(out(), text);
    }

    void tabOrder()
    {
        std::vector<QWidget*> expected = {w->txtOUT,  w->txtCURRENT, w->cmdCLEAR, w->cmdFILL,  w->cmdCLEARMATCH,
                                          w->cmdCOPY, w->cmdSAVE,    w->cmdLOAD,  w->cmdTOGGLE};
        // Entries 0 to 46 follow the buttons in index order. The grid is a single stop, not one
        // for each cell, and entry 47 comes last, after picCURRENT.
        for (int k = 0; k < 47; ++k)
            expected.push_back(w->picICON[size_t(k)]);
        expected.push_back(w->picVAL);
        expected.push_back(w->picCURRENT);
        expected.push_back(w->picICON[47]);
        QWidget* c = w->txtOUT;
        for (size_t i = 1; i < expected.size(); ++i) {
            c = c->nextInFocusChain();
            // The focus chain links all the window's widgets, including ones that are no stop
            // here. Widgets that take no focus, are hidden or are not direct children of the
            // client area are passed over; picVAL is accepted whatever its parent.
            while (c->focusPolicy() == Qt::NoFocus || !c->isVisibleTo(w.get()) ||
                   (c->parentWidget() != w->clientArea() && c != w->picVAL))
                c = c->nextInFocusChain();
            // Names are compared instead of pointers, so a failure tells which control came out of
            // turn.
            QCOMPARE(c->objectName(), expected[i]->objectName());
        }
    }

    void outputBoxShape()
    {
        // Without wrapping, each grid row stays on one line of the box, however long its codes
        // are.
        QCOMPARE(w->txtOUT->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(w->txtOUT->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!w->txtOUT->isReadOnly());
        QVERIFY(w->txtOUT->font().family() == "Courier New" ||
                (!QFontDatabase::hasFamily("Courier New") && w->txtOUT->font().family() == "Liberation Mono"));
        QCOMPARE(w->txtOUT->font().pointSizeF(), 8.25);
        // QFontInfo describes the font really in use, while font() only gives the one asked for.
        QVERIFY(QFontInfo(w->txtOUT->font()).fixedPitch());
    }

    void warningBox()
    {
        test::ShownMessage shown;
        // This comes before show(), so that it is in place when the box appears. What it sees of
        // the box is put in shown.
        test::whenMessageBox(shown);
        QtWarningBox(w.get()).show(53, literals::kLoadFile, "File not found");
        QCOMPARE(shown.title, QStringLiteral("Warning"));
        QCOMPARE(shown.text, QStringLiteral("53:Error in LoadFile.  Error Message: File not found"));
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(shown.parent == w.get());
    }

    void mainShowsACentredWindow()
    {
        // The fixture's own window goes first, so the one checked below is the one Main() made.
        w.reset();
        auto main = basMAIN::Main();
        QVERIFY(main);
        QVERIFY(main->isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The two pixels of slack allow for rounding, since the centre of a rectangle with an even
        // side falls between pixels.
        QVERIFY(qAbs(main->frameGeometry().center().x() - screen.center().x()) <= 2);
        QVERIFY(qAbs(main->frameGeometry().center().y() - screen.center().y()) <= 2);
        QCOMPARE(main->editor().outputText(), uniform(12));
    }

    void picturesAsTheCatalogueSays()
    {
        // width, height, bits per pixel, colour-table entries (0: none)
        auto format = [](int k) -> std::array<int, 4> {
            switch (k) {
            case 2: return {20, 22, 8, 124};
            case 21: return {21, 22, 8, 89};
            case 33: return {22, 17, 24, 0};
            case 39: return {19, 19, 24, 0};
            // The table size is compared as it is written in the file. A zero, which also means a
            // full table at 8 bits per pixel, would not pass for 256.
            default: return {19, 19, 8, 256};
            }
        };
        // The loop stops before entry 47, which has no picture.
        for (int k = 0; k < 47; ++k) {
            QFile f(palettePicturePath(k));
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
            const QByteArray b = f.readAll();
            QCOMPARE(b.left(2), QByteArray("BM"));
            const auto* d = reinterpret_cast<const uchar*>(b.constData());
            const auto expected = format(k);
            // These are the fixed places in a BMP file, all little-endian: width at 18, height at
            // 22, bits per pixel at 28 and colours used at 46.
            QCOMPARE(qFromLittleEndian<qint32>(d + 18), expected[0]);
            QCOMPARE(qFromLittleEndian<qint32>(d + 22), expected[1]);
            QCOMPARE(int(qFromLittleEndian<quint16>(d + 28)), expected[2]);
            QCOMPARE(int(qFromLittleEndian<quint32>(d + 46)), expected[3]);
            const QPixmap& shown = w->picICON[size_t(k)]->picture();
            QCOMPARE(shown.size(), QSize(expected[0], expected[1]));
        }
        const QImage icon(QStringLiteral(":/assets/tavolin.ico"));
        QCOMPARE(icon.size(), QSize(32, 32));
    }

    void decoderRefusesBrokenPictures()
    {
        // Entry 0 is an ordinary picture of the catalogue, 19 by 19 at 8 bits. Each broken variant
        // starts from a fresh copy of it, so only one thing is wrong at a time.
        const QByteArray good = readResource(palettePicturePath(0));
        QVERIFY(!decodeBmp(good).isNull());
        QVERIFY(decodeBmp(good.left(good.size() - 1)).isNull()); // truncated pixels
        // The two headers of a BMP take 14 + 40 = 54 bytes, so 40 bytes end in the middle of the
        // second one.
        QVERIFY(decodeBmp(good.left(40)).isNull());              // no header
        QVERIFY(decodeBmp(QByteArray()).isNull());
        QByteArray badIndex = good;
        badIndex[46] = 2; // two colours in the table, but the pixels use more
        QVERIFY(decodeBmp(badIndex).isNull());
        QByteArray rle = good;
        // Byte 30 is the low byte of the compression field, which is zero for plain pixels.
        rle[30] = 1; // compressed: not ours
        QVERIFY(decodeBmp(rle).isNull());
        // The height is signed, and a negative one means rows stored from the top down. 0x80000000
        // has no positive counterpart to negate to, and 0xFFFFFFFF - 300 reads as -301, so 301
        // rows where the file has pixels for 19.
        for (const quint32 height : {0x80000000u, 0u, 0xFFFFFFFFu - 300}) { // INT_MIN, none, too tall
            QByteArray odd = good;
            qToLittleEndian(height, odd.data() + 22);
            QVERIFY(decodeBmp(odd).isNull());
        }
        const QByteArray icon = readResource(QStringLiteral(":/assets/tavolin.ico"));
        QCOMPARE(decodeIco(icon).size(), QSize(32, 32));
        QVERIFY(decodeIco(icon.left(icon.size() - 10)).isNull());
        // A valid BMP is still no icon, so the icon decoder must turn it down.
        QVERIFY(decodeIco(good).isNull());
        // What Qt's own reader makes of our files, the decoder makes too.
        for (int k : {0, 2, 21, 33, 39}) {
            const QByteArray b = readResource(palettePicturePath(k));
            // The two readers may choose different pixel formats, so both images are brought to
            // RGB32 first and only the colours count.
            QCOMPARE(decodeBmp(b).convertToFormat(QImage::Format_RGB32),
                     QImage::fromData(b, "BMP").convertToFormat(QImage::Format_RGB32));
        }
    }

    void picturesDrawnUnscaledFromTheTopLeft()
    {
        // Entry 33 is 22 by 17: drawn from the top-left corner of the inside,
        // clipped by the 19-pixel inside, never scaled.
        const QImage grab = w->picICON[33]->grab().toImage();
        const QImage source = w->picICON[33]->picture().toImage();
        QCOMPARE(grab.size(), QSize(21, 21));
        // All 17 rows of the picture fit, but only 19 of its 22 columns, so the last three are cut
        // off. The offset of 1 in the grab skips the box's border.
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 19; ++x)
                QCOMPARE(grab.pixelColor(x + 1, y + 1).rgb(), source.pixelColor(x, y).rgb());
        // below the picture: the window colour
        QCOMPARE(grab.pixelColor(10, 19).rgb(), w->picICON[33]->palette().color(QPalette::Base).rgb());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_ui.moc"
