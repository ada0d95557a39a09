// Beyond the chat codes, in the real window on the offscreen platform: copy
// as emoji, saving the composition as a PNG, and mosaics made from images.
#include "../qt_support.h"
#include "ui/mosaic/mosaic_choices.h"
#include "editor/paste.h"
#include "gridfile/grid_format.h"
#include "mosaic/jpeg_eighth.h"
#include "picture/emoji_sheets.h"
#include "picture/emoji_swatches.h"
#include "picture/picture_reading.h"
#include "picture/swatches.h"
#include "picture/render.h"
#include "picture/paste_text.h"
#include "ui/window/frmmain.h"
#include "ui/common/picture_box.h"

#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

#include <sys/stat.h>

using namespace tavolin;

namespace {

// The fill is needed because a new QImage of a given size holds uninitialised pixels. RGB32 has no
// transparency, so what a mosaic sees is the colour itself.
QImage solid(int w, int h, QColor c)
{
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(c);
    return i;
}

} // namespace

class TestPictures : public QObject, protected test::WindowFixture {
    Q_OBJECT

    test::ScriptedDialogs dialogs;
    // One folder serves all the tests and rows of a run, and init() does not empty it. A name used
    // twice is overwritten by a plain save, but mkfifo and mkdir fail on a name that exists, so
    // theirs must stay unique.
    QTemporaryDir dir;

    // A file that cannot be opened gives empty bytes, not a failure here, so the fault shows up
    // later in the test that uses the data.
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A PNG's signature and header chunk alone, claiming `width` by `height`.
    static QByteArray pngHeader(quint32 width, quint32 height)
    {
        // The chunk type goes in the same array as the data because a PNG's checksum covers both,
        // though not the length before them.
        QByteArray chunk("IHDR");
        // PNG numbers have their highest byte first, hence k running down from 3: 13000 is 0x32C8
        // and becomes 00 00 32 C8.
        for (quint32 v : {width, height})
            for (int k = 3; k >= 0; --k)
                chunk += char((v >> (8 * k)) & 0xFF);
        // The length is given explicitly because the zero bytes would otherwise end the string
        // after its second character.
        chunk += QByteArray("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
        // The usual CRC-32, a bit at a time. `0 - (crc & 1)` is all ones when the lowest bit is
        // set and zero when it is not, so the polynomial is mixed in just for a set bit. A wrong
        // checksum would have the file refused as corrupt before its size could matter.
        quint32 crc = 0xFFFFFFFF;
        for (const char c : chunk) {
            crc ^= static_cast<unsigned char>(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
        crc ^= 0xFFFFFFFF;
        // Eight bytes of signature, then the data length 13 (two four-byte sizes and five single
        // bytes). With the 17 bytes of type and data and the 4 of checksum, the whole is 33 bytes,
        // with no pixel data after it.
        QByteArray png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0d", 12);
        png += chunk;
        for (int k = 3; k >= 0; --k)
            png += char((crc >> (8 * k)) & 0xFF);
        return png;
    }

    // A GIF of a grey picture (Qt writes none): 256 greys, its codes kept at
    // nine bits by a clear code every 250 pixels, so nothing is compressed.
    static QByteArray gifOf(const QImage& grey)
    {
        // The image must have one byte per pixel, since its scan lines are read below as colour
        // numbers; the caller converts to Grayscale8 first.
        QByteArray g("GIF89a");
        // GIF numbers are two bytes, low byte first, so a width or height must fit in 16 bits: 120
        // becomes 78 00.
        auto word = [&g](int v) {
            g += char(v & 0xFF);
            g += char(v >> 8);
        };
        word(grey.width());
        word(grey.height());
        g += char(0xF7); // a global table of 256 colours
        g += '\0';
        g += '\0';
        // Colour k of the table is the grey (k, k, k), so a pixel's own byte serves as its colour
        // number.
        for (int k = 0; k < 256; ++k)
            g += QByteArray(3, char(k));
        // The image block: placed at 0, 0, as large as the whole picture, with no colour table of
        // its own and no interlacing.
        g += ',';
        word(0);
        word(0);
        word(grey.width());
        word(grey.height());
        g += '\0';
        // A smallest size of 8 reserves code 256 for "clear" and 257 for "end", and makes the
        // codes start at nine bits.
        g += char(8); // the smallest code size
        QByteArray codes;
        quint32 bits = 0;
        int held = 0;
        // Packs nine-bit codes into bytes, lowest bits first, carrying what is left over in `bits`
        // and `held`. The first code, 256, gives the byte 00 and leaves one bit, a 1, which
        // becomes the lowest bit of the next byte.
        auto code = [&](int c) {
            bits |= quint32(c) << held;
            for (held += 9; held >= 8; held -= 8, bits >>= 8)
                codes += char(bits & 0xFF);
        };
        code(256);
        int run = 0;
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x) {
                // A reader adds a table entry for each code after the first one since a clear,
                // starting at 258. 250 pixels add 249 entries and reach 506, short of the 512 at
                // which codes would grow to ten bits. `run` restarts at 1 because the pixel about
                // to be written already counts.
                if (run++ == 250) {
                    code(256);
                    run = 1;
                }
                code(grey.constScanLine(y)[x]);
            }
        code(257);
        // The end code seldom finishes on a byte boundary; without this its last bits would be
        // lost.
        if (held > 0)
            codes += char(bits & 0xFF);
        // GIF data comes in blocks of at most 255 bytes, each preceded by its length in one byte.
        // The zero after the loop is the empty block that ends the data, and the semicolon ends
        // the file.
        for (qsizetype at = 0; at < codes.size(); at += 255) {
            const QByteArray block = codes.mid(at, 255);
            g += char(block.size());
            g += block;
        }
        g += '\0';
        g += ';';
        return g;
    }
    // The suffix of `name` picks the file format, so the same image can be written as PNG, JPEG or
    // BMP. A file already in the folder under that name is replaced.
    QString save(const QImage& image, const QString& name)
    {
        const QString path = dir.filePath(name);
        image.save(path);
        return path;
    }
    // Two steps, because painting puts down whatever is current: a later setCurrentCode() followed
    // by paintCell() paints a typed code in the same way.
    void paint(int entry, int cell)
    {
        w->editor().choosePaletteEntry(entry);
        w->editor().paintCell(cell);
    }
    // The result refers into `swatches`, so the vector must outlive it; callers keep theirs in a
    // local variable. An entry without a swatch ends the whole test program, not just the running
    // test.
    const Swatch& swatchOf(const std::vector<Swatch>& swatches, int entry)
    {
        for (const Swatch& s : swatches)
            if (s.entry == entry)
                return s;
        qFatal("no swatch");
    }

private slots:
    void init()
    {
        dialogs = {};
        // Each test from fresh settings: the mosaics' choices are kept.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vennaby"), QStringLiteral("Tavolin"))
            .clear();
        // Mosaics of the palette's 47 pictures, unless a test chooses others.
        keepMosaicChoices(MosaicChoices{});
        QVERIFY(openWindow(&dialogs));
    }
    void cleanup() { closeWindow(); }

    // On a dark chat background the palette's pictures lose their light
    // square, in the grid, Save picture and Copy as picture; on light they
    // are drawn pixel for pixel as they are.
    void palettePicturesOnDarkWithoutTheirSquare()
    {
        const Palette& palette = w->editor().palette();
        const PalettePicturesOnDark onDark(palette);
        int cleared = 0;
        for (const PaletteEntry& e : palette.entries()) {
            if (!e.picture)
                continue;
            const QImage own = pixmapOf(e.picture).toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage dark = pixmapOf(onDark(e.picture)).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(dark.size(), own.size());
            const bool light = qGray(own.pixel(0, 0)) >= 224;
            cleared += light;
            // The corner gone with a light square; nothing but pixels of the
            // corner's colour taken away, and nothing else changed.
            QCOMPARE(qAlpha(dark.pixel(0, 0)), light ? 0 : qAlpha(own.pixel(0, 0)));
            for (int y = 0; y < own.height(); ++y)
                for (int x = 0; x < own.width(); ++x)
                    if (dark.pixel(x, y) != own.pixel(x, y))
                        QVERIFY(light && qAlpha(dark.pixel(x, y)) == 0 && own.pixel(x, y) == own.pixel(0, 0));
            // The double size too.
            const QPixmap big = static_cast<const QtImage&>(*onDark(e.picture)).pixmapFor(2);
            if (light && big.width() == 2 * own.width())
                QCOMPARE(qAlpha(big.toImage().pixel(0, 0)), 0);
        }
        QVERIFY(cleared > 40); // the palette's pictures are drawn on a white square

        // Cell 0 "(Y)": on light its pixels are the picture's; on dark, its
        // corner is the chat's colour.
        w->editor().choosePaletteEntry(42);
        w->editor().paintCell(0);
        const QImage yes = pixmapOf(palette.entry(42).picture).toImage().convertToFormat(QImage::Format_RGB32);
        const int at = (kPictureCell - yes.width()) / 2;
        const QImage light = renderComposition(w->editor(), 1, QColor::fromRgb(kLightBackground));
        QCOMPARE(light.copy(at, at, yes.width(), yes.height()), yes);
        const QColor dark = QColor::fromRgb(kDarkBackground);
        keepChatBackground(kDarkBackground);
        w->copyAsPicture();
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.pixelColor(2 * at, 2 * at), dark);
        QCOMPARE(copied.pixelColor(2 * (at + yes.width() / 2), 2 * (at + yes.height() / 2)),
                 QColor(yes.pixel(yes.width() / 2, yes.height() / 2)));
        dialogs.path = dir.filePath("dark.png").toStdString();
        w->savePicture();
        QCOMPARE(QImage(dir.filePath("dark.png")).pixelColor(at, at), dark);
        w->picVAL->setBackground(dark);
        const QImage grid = w->picVAL->grab().toImage();
        QCOMPARE(grid.pixelColor(1, 1), dark); // inside cell 0's border, the picture's corner
        w->picVAL->setBackground(QColor::fromRgb(kLightBackground));
        QCOMPARE(w->picVAL->grab().toImage().pixelColor(1, 1), QColor(yes.pixel(0, 0)));
    }

    void copyAsEmojiByShortcut()
    {
        // Cell 0 gets a palette code, cell 1 a typed code that has no emoji, and the rest stay
        // blank. The copied text must therefore begin with the thumbs-up, "(odd)" as typed, and
        // the smile that stands for a blank.
        paint(42, 0);
        w->editor().setCurrentCode("(odd)");
        w->editor().paintCell(1);
        // Puts the keyboard focus on a cell that was not painted; the copy must still be of the
        // whole grid from cell 0.
        w->picVAL->focusCell(5);
        QTest::keyClick(w->picVAL, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.startsWith(QString::fromUtf8("\xF0\x9F\x91\x8D(odd)\xF0\x9F\x99\x82")));
        // Twelve columns make 120 / 12 = 10 rows, and ten line ends mean that the last row has one
        // too.
        QCOMPARE(copied.count(QStringLiteral("\r\n")), 10);
        QCOMPARE(copied.toStdString(), toEmojiText(w->editor().outputText(), w->editor().palette()));
        // The ordinary Copy is unchanged.
        QTest::mouseClick(w->cmdCOPY, Qt::LeftButton);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith("(Y)(odd):)"));
    }

    void copyAsEmojiInTheOutputBoxMenu()
    {
        // The signal is sent directly, in place of a real right click. The test can go on from
        // here because the menu is opened without waiting for a choice; a menu run with exec()
        // would hold it at this line.
        emit w->txtOUT->customContextMenuRequested(QPoint(10, 10));
        QMenu* menu = nullptr;
        // Polls while events are processed, since the menu need not be up yet when the signal
        // returns.
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QStringList names;
        for (QAction* a : menu->actions())
            names << a->objectName();
        const qsizetype copy = names.indexOf("edit-copy");
        QVERIFY(copy >= 0);
        // value() gives an empty string past the end of the list, so a menu that ended with Copy
        // would fail this comparison, not read out of bounds.
        QCOMPARE(names.value(copy + 1), QStringLiteral("actCopyAsEmoji"));
        QVERIFY(names.contains("edit-paste") && names.contains("select-all"));
        menu->actions()[copy + 1]->trigger();
        menu->close();
        // Nothing was painted, so the copied grid is all blanks and begins with the smile.
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QString::fromUtf8("\xF0\x9F\x99\x82")));
    }

    void savePictureAtEachScale_data()
    {
        // `filterIndex` counts the dialog's file types from 1, and the type chosen decides the
        // enlargement: 1, 2 and 3 stand for 1x, 2x and 4x.
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("sizeMode");
        QTest::newRow("1x") << 1 << 1 << 0;
        QTest::newRow("2x") << 2 << 2 << 0;
        QTest::newRow("4x") << 3 << 4 << 0;
        QTest::newRow("4x, 15 columns") << 3 << 4 << 1;
    }

    void savePictureAtEachScale()
    {
        QFETCH(int, filterIndex);
        QFETCH(int, scale);
        QFETCH(int, sizeMode);
        // The size is set before painting because it decides which row a cell number falls in.
        // Cells 0 to 2 lie in the first row in both sizes, so the pixel positions below hold for
        // either.
        w->editor().SetGridSize(sizeMode);
        paint(42, 0);               // "(Y)" in cell 0
        w->editor().setCurrentCode("(odd)");
        // Picking an entry replaces the typed code, and typing replaces the pick; the last call
        // before paintCell() decides, so cell 2 gets "(odd)".
        w->editor().choosePaletteEntry(47);
        w->editor().setCurrentCode("(odd)");
        w->editor().paintCell(2);   // a typed code without a picture
        // The answers must be in place before the key press, because the dialog is asked for while
        // the key is being handled.
        dialogs.path = dir.filePath("grid.png").toStdString();
        dialogs.filterIndex = filterIndex;
        QTest::keyClick(w->picVAL, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(warnings.texts.empty());
        QCOMPARE(dialogs.requests.size(), size_t(1));
        QVERIFY(dialogs.requests[0].save && dialogs.requests[0].defaultExt == "png");
        QVERIFY(dialogs.requests[0].title == "Save Picture");

        const QImage png(dir.filePath("grid.png"), "PNG");
        const int columns = sizeMode ? 15 : 12;
        // A cell is 22 pixels square before enlarging. At 4x, 12 columns give 1056 by 880 and 15
        // columns, with 8 rows, give 1320 by 704.
        QCOMPARE(png.size(), QSize(columns * 22 * scale, (120 / columns) * 22 * scale));
        // Cell 0 shows the "(Y)" picture, centred, each pixel a scale-square block.
        const QImage yes = w->picICON[42]->picture().toImage();
        // The added 1 is the margin that centring leaves at the left and top of the cell. At 4x,
        // picture pixel (9, 9) fills the block from 40 to 43 in both directions; its first and
        // last corners must both have the exact colour, which smooth scaling would not give.
        for (QPoint p : {QPoint(9, 9), QPoint(4, 12), QPoint(15, 3)}) {
            const QColor want = yes.pixelColor(p);
            QCOMPARE(png.pixelColor((p.x() + 1) * scale, (p.y() + 1) * scale), want);
            QCOMPARE(png.pixelColor((p.x() + 1) * scale + scale - 1, (p.y() + 1) * scale + scale - 1), want);
        }
        // A blank cell shows the ":)" picture, as the chat shows its code.
        const QImage smile = w->picICON[34]->picture().toImage();
        // Cell 1 starts at x = 22, so pixel 10 of that cell is again picture pixel 9, behind the
        // margin of 1.
        QCOMPARE(png.pixelColor((22 + 10) * scale, 10 * scale), smile.pixelColor(9, 9));
        // The typed code is drawn as text: dark pixels inside its cell.
        int dark = 0;
        // Cell 2 spans 44 to 65 before enlarging. The dark pixels are counted, not compared, so
        // the test does not depend on how exactly the letters are drawn.
        for (int y = 0; y < 22 * scale; ++y)
            for (int x = 44 * scale; x < 66 * scale; ++x)
                dark += png.pixelColor(x, y).lightness() < 100;
        QVERIFY(dark > 0);
    }

    // Every way a grid leaves the program and comes back in, in both grid
    // sizes: a grid of every palette picture (the blank entry drawn as ":)")
    // copied or saved, the grid then filled with something else, pasted with
    // Ctrl+V (the focus on a button) or made from the saved picture (with and
    // without diffusion): the same output text, in one undo step.
    void roundTrip_data()
    {
        QTest::addColumn<int>("sizeMode");
        QTest::addColumn<QString>("way");
        // Two sizes by six ways make 12 rows, each named after both so that a failure tells which
        // pair broke.
        for (int mode : {0, 1})
            for (const char* way : {"Copy", "Copy as emoji", "Copy as picture", "Save picture 1x",
                                    "Save picture 2x", "Save picture 4x"})
                QTest::newRow(qPrintable(QStringLiteral("%1 columns, %2").arg(mode ? 15 : 12).arg(way)))
                    << mode << QString::fromLatin1(way);
    }

    void roundTrip()
    {
        QFETCH(int, sizeMode);
        QFETCH(QString, way);
        w->editor().SetGridSize(sizeMode);
        // Steps of 7 put different entries side by side and reach every entry as long as
        // kPaletteSize has no factor 7 and is no larger than the grid. Adding `sizeMode` shifts
        // the pattern by one, so the two sizes do not test the same sequence.
        for (int i = 0; i < kCellCount; ++i)
            paint((i * 7 + sizeMode) % kPaletteSize, i);
        const std::string before = w->editor().outputText();
        const bool saved = way.startsWith(QLatin1String("Save picture"));
        if (way == QLatin1String("Copy")) {
            QTest::mouseClick(w->cmdCOPY, Qt::LeftButton);
        } else if (way == QLatin1String("Copy as emoji")) {
            QTest::keyClick(w->picVAL, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        } else if (way == QLatin1String("Copy as picture")) {
            QTest::keyClick(w->picVAL, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            dialogs.path = dir.filePath("round.png").toStdString();
            // Turns the end of the row's name into the dialog's file type: 4x is the third, 2x the
            // second, and 1x what remains.
            dialogs.filterIndex = way.endsWith(QLatin1String("4x")) ? 3 : way.endsWith(QLatin1String("2x")) ? 2 : 1;
            w->savePicture();
        }
        // Checked for the copies alone: saving does not go through the clipboard. Emoji and plain
        // text must not offer an image, or the paste below would be taken for a picture.
        if (!saved)
            QCOMPARE(QGuiApplication::clipboard()->mimeData()->hasImage(), way == QLatin1String("Copy as picture"));
        // Something else everywhere, and a different pick.
        w->editor().choosePaletteEntry(40);
        // Clearing first leaves every cell blank, so fillBlanks() covers the whole grid with entry
        // 40, ":D". No cell can then match `before` merely by being left over.
        w->editor().clearAll();
        w->editor().fillBlanks();
        // The picture must be recognised cell by cell whichever way diffusion is set. The undo at
        // the end of each pass brings back the ":D" grid, so the second pass starts from the same
        // state as the first.
        for (bool diffuse : {false, true}) {
            test::actionIn(w->gridMenu(), QStringLiteral("actErrorDiffusion"))->setChecked(diffuse);
            if (saved) {
                w->makeMosaicFrom(dir.filePath("round.png"));
            } else {
                // A focused text box would take Ctrl+V for itself; with the focus on a button the
                // key reaches the grid.
                w->cmdFILL->setFocus();
                QTest::keyClick(w->cmdFILL, Qt::Key_V, Qt::ControlModifier);
            }
            // A picture opens the mosaic preview; text pastes at once.
            QCOMPARE(test::acceptMosaicPreview(*w), saved || way == QLatin1String("Copy as picture"));
            QVERIFY(warnings.texts.empty());
            QCOMPARE(w->editor().outputText(), before);
            // One undo must bring back ":D". If the paste were recorded cell by cell, a single
            // undo would leave most of it in place.
            w->history().undo();
            QCOMPARE(w->editor().cell(0).code, std::string(":D"));
        }
    }

    void copyAsPictureIsTheSavedPictureAt2x()
    {
        paint(42, 0);
        test::actionIn(w->gridMenu(), QStringLiteral("actCopyAsPicture"))->trigger();
        const QImage copied = QGuiApplication::clipboard()->image();
        // Twice 22 pixels a cell, so 528 by 440 for 12 columns and 10 rows.
        QCOMPARE(copied.size(), QSize(12 * 22 * 2, 10 * 22 * 2));
        // The clipboard may hand the image back in another pixel format, and images in different
        // formats do not simply compare by their colours, so it is converted first.
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32),
                 renderComposition(w->editor(), 2, QColor::fromRgb(kPictureBackground)));
        QCOMPARE(test::actionIn(w->gridMenu(), QStringLiteral("actCopyAsPicture"))->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    }

    // Only the start of a code too long for its cell is drawn, and the cell
    // shows exactly what drawing the whole code would show.
    void aLongCodeShowsWhatTheWholeCodeWould()
    {
        // Four ways for a cut to go wrong: plain text, a flag made of two code points, a sequence
        // held together by joiners, and a letter carrying several marks. Cutting inside any of the
        // last three would change what is drawn.
        const std::string kinds[] = {
            "Tavolin, a long typed code. ",
            "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7",                 // a flag
            "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", // a joined family
            "a\xCC\x81\xCC\x81\xCC\x81",                          // a letter with marks
        };
        for (const std::string& kind : kinds) {
            // Numbered, so that no part of it looks like another.
            std::string code;
            // Keeps the code within 8192 bytes: the 6 leaves room for the space and a number of up
            // to five digits.
            for (int n = 0; code.size() + kind.size() + 6 <= 8192; ++n)
                code += kind + std::to_string(n) + " ";
            // The code is handed over as a cell and its text, bypassing the splitting of pasted
            // text, which could spread it over several cells.
            w->editor().pasteCodes({{0, code}}); // a typed code: no picture
            QVERIFY(!w->editor().cell(0).picture);
            const QImage image = renderComposition(w->editor(), 1, QColor::fromRgb(kPictureBackground));
            // Draws the complete code independently of the renderer. The font, its size of 7
            // pixels, the pen, the alignment and the wrapping must match what renderComposition()
            // uses at scale 1; change them there and they must change here, since every pixel is
            // compared.
            QImage whole(22, 22, QImage::Format_RGB32);
            whole.fill(QColor::fromRgb(kPictureBackground));
            QPainter painter(&whole);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(7);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.setClipRect(whole.rect());
            painter.drawText(whole.rect(), Qt::AlignCenter | Qt::TextWrapAnywhere, QString::fromStdString(code));
            painter.end();
            QCOMPARE(image.copy(0, 0, 22, 22), whole);
            // Two empty cells would also be equal, so the drawing must differ from the bare
            // background.
            QVERIFY2(whole != solid(22, 22, QColor::fromRgb(kPictureBackground)), "the cell shows something");
        }
    }

    // A code typed with an accent on its last character is painted, copied
    // and pasted back as that one code, not as ":)" and a stray mark.
    void typedCodeEndingInAMarkComesBackWhole()
    {
        const QString accented = QString::fromUtf8(":)\xCC\x81");
        w->txtCURRENT->setFocus();
        w->txtCURRENT->clear();
        QTest::keyClicks(w->txtCURRENT, QStringLiteral(":)"));
        // The accent U+0301 has no key of its own, so it is sent as the text of an unknown key,
        // after the two ordinary characters. It then joins the ")" already in the box.
        QTest::sendKeyEvent(QTest::Click, w->txtCURRENT, Qt::Key_unknown, QString(QChar(0x0301)), Qt::NoModifier);
        QCOMPARE(QString::fromStdString(w->editor().currentCode()), accented);
        clickCell(1, Qt::LeftButton);
        QTest::mouseClick(w->cmdCOPY, Qt::LeftButton);
        // After this, the accented code in cell 1 can come from nowhere but the paste.
        w->editor().clearAll();
        w->cmdFILL->setFocus();
        QTest::keyClick(w->cmdFILL, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(QString::fromStdString(w->editor().cell(1).code), accented);
        // The cells on both sides were blank and were copied as ":)", so they come back as that
        // code. Were the accent split off, it would end up in cell 2 and push the rest along.
        QCOMPARE(w->editor().cell(0).code, std::string(":)"));
        QCOMPARE(w->editor().cell(2).code, std::string(":)"));
    }

    // Ctrl+V in the Current: box pastes there, not into the grid.
    void ctrlVInTheCurrentBoxStaysThere()
    {
        // Two codes, not one, so that the text box must show both while the grid would spread them
        // over two cells.
        QGuiApplication::clipboard()->setText(QStringLiteral("(Y)(Y)"));
        w->txtCURRENT->setFocus();
        w->txtCURRENT->clear();
        QTest::keyClick(w->txtCURRENT, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral("(Y)(Y)"));
        QCOMPARE(w->editor().cell(0).code, std::string());
        // From a palette box it reaches the grid.
        w->picICON[3]->setFocus();
        QTest::keyClick(w->picICON[3], Qt::Key_V, Qt::ControlModifier);
        // Cell 1 is checked, not cell 0, to show that the second code was reached as well.
        QCOMPARE(w->editor().cell(1).code, std::string("(Y)"));
    }

    void pasteOverTheSizeLimitChangesNothing()
    {
        // A painted cell gives the state something to lose; an unchanged empty grid would prove
        // less.
        paint(40, 3);
        const GridState before = w->editor().state();
        // One byte over the limit, as "x" takes a single byte in UTF-8: 1048576 + 1 = 1048577. The
        // limit for grid files serves for pasted text too.
        QGuiApplication::clipboard()->setText(QString(qsizetype(kMaxGridFileBytes) + 1, QLatin1Char('x')));
        w->pasteIntoGrid();
        QCOMPARE(warnings.texts.size(), size_t(1));
        QCOMPARE(QString::fromStdString(warnings.texts[0]),
                 QStringLiteral("5:Error in Paste.  Error Message: Text too long to paste: it is 1048577 bytes, "
                                "over the 1048576 a grid can take; nothing pasted"));
        QVERIFY(w->editor().state() == before);
    }

    void pastedText_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("cells"); // from cell 0; the rest blank
        const QString thumbs = QString::fromUtf8("\xF0\x9F\x91\x8D");
        // The invisible selector U+FE0F after an emoji must not decide whether it is recognised:
        // the first three rows cover text with it, without it, and with it where the palette's own
        // emoji lacks it.
        QTest::newRow("emoji with its selector") << 12 << QString::fromUtf8("\xE2\x9D\xA4\xEF\xB8\x8F")
                                                 << QStringList{"(L)"};
        QTest::newRow("emoji without its selector") << 12 << QString::fromUtf8("\xE2\x9D\xA4") << QStringList{"(L)"};
        QTest::newRow("selector the palette has not") << 12 << QString::fromUtf8("\xE2\xAD\x90\xEF\xB8\x8F")
                                                      << QStringList{"(*)"};
        // A thumbs-up with a skin tone is not the palette's thumbs-up. It stays whole as a typed
        // cell; splitting it would give "(Y)" and a stray colour patch.
        QTest::newRow("skin tone, one cell")
            << 12 << QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD(Y)")
            << QStringList{QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"), "(Y)"};
        const QString family =
            QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
        QTest::newRow("joined sequence, one cell") << 12 << family + ":)" << QStringList{family, ":)"};
        const QString flag = QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7");
        QTest::newRow("flag, one cell") << 12 << flag + flag << QStringList{flag, flag};
        // Text between two codes is gathered into one cell, so "hey" takes one cell and not three,
        // and an unfinished "(odd" at the end is kept as typed.
        QTest::newRow("codes and emoji mixed")
            << 12 << QString::fromUtf8(":)\xF0\x9F\x99\x82(Y)hey") + thumbs + "(odd"
            << QStringList{":)", ":)", "(Y)", "hey", "(Y)", "(odd"};
        // A palette code that ends inside a character is no code: ":)" with
        // an accent on its ")" is one typed cell, alone or between codes.
        const QString accented = QString::fromUtf8(":)\xCC\x81");
        QTest::newRow("code ending inside a character") << 12 << accented << QStringList{accented};
        QTest::newRow("the same between codes")
            << 12 << "(Y)" + accented + "(Y)x" + accented << QStringList{"(Y)", accented, "(Y)", "x" + accented};
        // Invisible format characters standing alone are no cells; joined
        // to a visible character they stay with it.
        const QString bom = QString(QChar(0xFEFF));
        // The two codes take cells 0 and 1, and the line end moves on to the next row, so ":D"
        // lands in cell 12 after ten blanks. A mark taken for a cell would shift all of them.
        QTest::newRow("byte-order mark at the start of lines")
            << 12 << bom + "(Y)(Y)\r\n" + bom + ":D" << QStringList{"(Y)", "(Y)", "", "", "", "", "", "", "", "", "", "", ":D"};
        QTest::newRow("zero-width characters between codes and in text")
            << 12 << QString::fromUtf8("(Y)\xE2\x80\x8B(Y)\xE2\x81\xA0:Da\xE2\x81\xA0" "b\xE2\x80\x8E")
            << QStringList{"(Y)", "(Y)", ":D", "ab"};
        // The two hug emoji are different characters and must give the two different hug codes, in
        // that order.
        QTest::newRow("hugs both ways") << 12 << QString::fromUtf8("\xF0\x9F\xA4\x97\xF0\x9F\xAB\x82")
                                        << QStringList{"({)", "(})"};
        // With 12 columns, 15 thumbs fill cells 0 to 11 and the other three are dropped, not
        // carried into the next row. The empty line leaves cells 12 to 23 blank, and ":D" lands in
        // cell 24.
        for (int columns : {12, 15}) {
            QStringList row(columns, "(Y)");
            row += QStringList(columns, "");
            row += QStringList{":D"};
            QTest::newRow(qPrintable(QStringLiteral("longer than a row of %1").arg(columns)))
                << columns << thumbs.repeated(columns + 3) + "\r\n\r\n:D" << row;
        }
    }

    void pastedText()
    {
        QFETCH(int, columns);
        QFETCH(QString, text);
        QFETCH(QStringList, cells);
        const QByteArray utf8 = text.toUtf8();
        const auto codes = pastedCodes(utf8.toStdString(), {columns, kCellCount / columns}, w->editor().palette());
        // The result must name every cell, in order and blanks included, so that a paste also
        // clears what stood in cells the text leaves empty.
        QCOMPARE(codes.size(), size_t(kCellCount));
        for (int i = 0; i < kCellCount; ++i) {
            QCOMPARE(codes[size_t(i)].first, i);
            // value() gives an empty string past the end of the list, which is how a row can name
            // the first cells alone and mean the rest to be blank.
            QCOMPARE(QString::fromStdString(codes[size_t(i)].second), cells.value(i));
        }
    }

    void savePictureFailureKeepsTheOldFile()
    {
        QFile old(dir.filePath("keep.png"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // The folder "missing/folder" is never made, so the save must fail with error 76 when it
        // comes to writing.
        dialogs.path = dir.filePath("missing/folder/x.png").toStdString();
        w->savePicture();
        QCOMPARE(warnings.texts.size(), size_t(1));
        QCOMPARE(QString::fromStdString(warnings.texts[0]),
                 QStringLiteral("76:Error in SavePicture.  Error Message: Path not found"));
        // An empty path is how the scripted dialog says that the user cancelled. The count of
        // warnings must stay at the one from before.
        dialogs.path.clear(); // cancelled: nothing written, nothing said
        w->savePicture();
        QCOMPARE(warnings.texts.size(), size_t(1));
    }

    void solidRedPicksARedEmoticonEverywhere()
    {
        w->makeMosaicFrom(save(solid(300, 250, QColor(220, 20, 30)), "red.png"));
        QVERIFY(test::acceptMosaicPreview(*w));
        QVERIFY(warnings.texts.empty());
        // Each part of a one-coloured picture looks the same, so whatever cell 0 shows must be in
        // all 120 cells.
        const std::string code = w->editor().cell(0).code;
        const PaletteEntry* e = w->editor().palette().find(code);
        QVERIFY(e);
        for (const GridCell& c : w->editor().cells())
            QVERIFY(c.code == code);
        const auto swatches = paletteSwatches(w->editor().palette(), QColor::fromRgb(kPictureBackground));
        // Clearly red, though the white around the picture pales its cell.
        const OkLab red = swatchOf(swatches, e->index).colour;
        QVERIFY2(red.a > 0.05f && red.a > std::abs(red.b), code.c_str());
        // Equal cache keys mean that the cell shares the very pixmap of the palette box, not just
        // one that looks like it.
        QCOMPARE(cellPicture(60), w->picICON[size_t(e->index)]->picture().cacheKey());
        // All 120 cells changed, yet the whole mosaic must be a single step to undo.
        QCOMPARE(w->history().undoSteps(), size_t(1));
    }

    // Every emoji's swatch, on white and on dark, is the one the program
    // makes of the sheet's picture, field for field (the spread the program
    // was built with among them), its cell known by a hash in place of its
    // detail; and a saved picture of emoji cells is known again, cell for
    // cell, on either background.
    void emojiSwatchesAreThoseOfTheSheets()
    {
        const Palette& palette = w->editor().palette();
        for (const QRgb background : {qRgb(255, 255, 255), kDarkBackground | 0xFF000000u}) {
            const std::vector<Swatch> built = emojiSwatches(palette, kEmojiEntryBase, QColor::fromRgb(background));
            QVERIFY(built.size() > 3000);
            int compared = 0;
            for (const Swatch& b : built) {
                const int emoji = b.entry - kEmojiEntryBase;
                if (emoji % 7 != 0)
                    continue;
                const QImage picture = emojiSheet(emoji / kEmojiSheetSize)[size_t(emoji % kEmojiSheetSize)];
                const Swatch made = swatchOfPicture(b.entry, picture, QColor::fromRgb(background));
                QVERIFY(b.detail.empty() && b.cellHash);
                QCOMPARE(b.cellHash, detailHash(made.detail));
                QCOMPARE(b.colour.L, made.colour.L);
                QCOMPARE(b.colour.b, made.colour.b);
                QVERIFY(b.eye.samples == made.eye.samples);
                QCOMPARE(b.eye.alone.L, made.eye.alone.L);
                QCOMPARE(b.eye.alone.a, made.eye.alone.a);
                QCOMPARE(b.spread, made.spread);
                ++compared;
            }
            QVERIFY(compared > 400);
            // A saved picture of emoji cells, each drawn as a saved picture
            // draws it, is known again cell for cell.
            MosaicMaker maker(palette, &w->emojiPictures());
            maker.setEveryEmoji(true);
            maker.setBackground(background & 0xFFFFFF);
            QImage saved(12 * kPictureCell, 10 * kPictureCell, QImage::Format_RGB32);
            saved.fill(background);
            QPainter painter(&saved);
            std::vector<int> want;
            for (int i = 0; i < 120; ++i) {
                const int emoji = built[size_t(i * 23)].entry - kEmojiEntryBase;
                want.push_back(built[size_t(i * 23)].entry);
                const QImage picture = emojiSheet(emoji / kEmojiSheetSize)[size_t(emoji % kEmojiSheetSize)];
                painter.drawImage(QPoint(i % 12 * kPictureCell + (kPictureCell - picture.width()) / 2,
                                         i / 12 * kPictureCell + (kPictureCell - picture.height()) / 2),
                                  picture);
            }
            painter.end();
            const std::vector<int> got = maker.fromImage(saved, kDesignedSize, MosaicOptions{});
            QCOMPARE(got.size(), want.size());
            int same = 0;
            for (size_t i = 0; i < got.size(); ++i)
                same += got[i] == want[i];
            QVERIFY2(same == 120, qPrintable(QString::number(same)));
        }
    }

    // A grey ramp, left to right, is seen as one: each column of the mosaic,
    // its pictures seen alone, is no darker than the one before (give or
    // take what mixing the pictures of a column allows) and the ramp spans
    // much of the palette's range.
    void gradientGivesColumnsInOrderOfLightness()
    {
        QImage g(1200, 1000, QImage::Format_RGB32);
        // v runs from 0 at the left edge to 1199 * 255 / 1199 = 255 at the right. With 12 columns
        // and 10 rows, each cell covers 100 by 100 pixels.
        for (int x = 0; x < g.width(); ++x) {
            const int v = x * 255 / (g.width() - 1);
            for (int y = 0; y < g.height(); ++y)
                g.setPixel(x, y, qRgb(v, v, v));
        }
        w->makeMosaicFrom(save(g, "gradient.png"));
        QVERIFY(test::acceptMosaicPreview(*w));
        const auto swatches = paletteSwatches(w->editor().palette(), QColor::fromRgb(kPictureBackground));
        std::vector<double> columns(12, 0);
        for (int i = 0; i < kCellCount; ++i) {
            const PaletteEntry* e = w->editor().palette().find(w->editor().cell(i).code);
            QVERIFY(e);
            // A column has ten cells, hence the division: each adds a tenth of its lightness, and
            // the sum is the column's average.
            columns[size_t(i % 12)] += swatchOf(swatches, e->index).eye.alone.L / 10;
        }
        // The 1.5 lets a column fall slightly below its neighbour. The check after the loop is
        // what stops a nearly flat mosaic from passing.
        for (int c = 1; c < 12; ++c)
            QVERIFY2(columns[size_t(c)] > columns[size_t(c - 1)] - 1.5,
                     qPrintable(QStringLiteral("column %1: %2 after %3").arg(c).arg(columns[size_t(c)]).arg(columns[size_t(c - 1)])));
        QVERIFY2(columns[11] - columns[0] > 10, qPrintable(QString::number(columns[11] - columns[0])));
    }

    // "Smooth gradients" hands diffusion to the mosaic: off by default, the
    // window's grid is the model's plain mosaic; on, its smoothed one, on a
    // grey ramp a different grid (and a closer one).
    void smoothGradientsMakesTheDiffusedMosaic()
    {
        QImage ramp(600, 500, QImage::Format_RGB32);
        for (int y = 0; y < ramp.height(); ++y)
            for (int x = 0; x < ramp.width(); ++x)
                ramp.setPixel(x, y, qRgb(x * 255 / 599, x * 255 / 599, x * 255 / 599));
        const QString path = save(ramp, "ramp.png");
        const auto swatches = paletteSwatches(w->editor().palette(), QColor::fromRgb(kPictureBackground));
        // Reads the window's grid back as entry numbers, to compare with what makeMosaic()
        // returns. Each cell must hold a palette code, since the result of find() is used
        // unchecked; after an accepted mosaic that is so.
        auto grid = [&] {
            std::vector<int> entries;
            for (const GridCell& c : w->editor().cells())
                entries.push_back(w->editor().palette().find(c.code)->index);
            return entries;
        };
        QAction* diffusion = test::actionIn(w->gridMenu(), QStringLiteral("actErrorDiffusion"));
        // Unchecked here because init() clears the settings before the window opens.
        QVERIFY(diffusion && diffusion->isCheckable() && !diffusion->isChecked());
        QImage image = ramp;
        // The expected grids are made from the image in memory. PNG loses nothing, so the window
        // reads the same pixels from the file and the grids can be compared exactly.
        const std::vector<int> plain = makeMosaic(pixelView(image), 12, 10, swatches, false, 0xFFFFFF);
        const std::vector<int> smooth = makeMosaic(pixelView(image), 12, 10, swatches, true, 0xFFFFFF);
        // If both settings gave the same grid, the two comparisons below could not tell whether
        // the switch had any effect.
        QVERIFY(plain != smooth);
        w->makeMosaicFrom(path);
        QVERIFY(test::acceptMosaicPreview(*w));
        QVERIFY(grid() == plain);
        // The switch counts when a mosaic is made, so the picture is read again after it.
        diffusion->setChecked(true);
        w->makeMosaicFrom(path);
        QVERIFY(test::acceptMosaicPreview(*w));
        QVERIFY(grid() == smooth);
    }

    void badPicturesGiveAMessageAndChangeNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The messages are the beginnings of what is expected, so a reason that follows may
        // differ. The `bytes` column is normally the file's content, but "fifo", "folder" and
        // "missing" tell the test what to set up in its place.
        QTest::newRow("corrupt") << "bad.png" << QByteArray("\x89PNG\r\n\x1a\nthis is no picture", 26)
                                 << "481:Error in MakeMosaic.  Error Message: Invalid picture: ";
        // A bitmap header claiming 12000 by 10000 pixels (Qt itself refuses
        // headers past 16384 by 16384).
        QByteArray huge(54, '\0');
        // A BMP starts with 14 bytes of file header and 40 of picture header, 54 in all, with
        // numbers lowest byte first.
        huge[0] = 'B', huge[1] = 'M';
        auto put32 = [&](int at, quint32 v) {
            for (int k = 0; k < 4; ++k)
                huge[at + k] = char((v >> (8 * k)) & 0xFF);
        };
        // At 10 stands where the pixels begin, at 14 the size of the second header, then width and
        // height. 12000 by 10000 is 120 million pixels, over the limit of 100, from a file with no
        // pixels at all.
        put32(10, 54), put32(14, 40), put32(18, 12000), put32(22, 10000);
        // One colour plane and 24 bits a pixel, without which the header itself would be refused
        // before its size was looked at.
        huge[26] = 1, huge[28] = 24;
        QTest::newRow("named pipe") << "pipe.png" << QByteArray("fifo")
                                    << "75:Error in MakeMosaic.  Error Message: Path/File access error: a pipe, "
                                       "socket or device, not a picture file";
        QTest::newRow("folder") << "folder.png" << QByteArray("folder")
                                << "75:Error in MakeMosaic.  Error Message: Path/File access error: a folder, not a "
                                   "picture file";
        QTest::newRow("missing") << "gone.png" << QByteArray("missing")
                                 << "53:Error in MakeMosaic.  Error Message: File not found";
        QTest::newRow("huge") << "huge.bmp" << huge
                              << "481:Error in MakeMosaic.  Error Message: Picture is larger than 100 megapixels "
                                 "(12000 by 10000)";
    }

    void badPicturesGiveAMessageAndChangeNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        paint(40, 3);
        const GridState before = w->editor().state();
        const QString path = dir.filePath(name);
        if (bytes == "fifo") {
            // No writer ever comes: a blocking open would never return.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (bytes == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (bytes != "missing") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file closes at the end of this block, so its bytes are on disk before the window
            // reads them.
            f.write(bytes);
        }
        w->makeMosaicFrom(path);
        // Exactly one message: the fault must not be reported again on its way up.
        QCOMPARE(warnings.texts.size(), size_t(1));
        QVERIFY2(QString::fromStdString(warnings.texts[0]).startsWith(message), warnings.texts[0].c_str());
        QVERIFY(w->editor().state() == before);
    }

    // A picture cut short makes the mosaic of what could be read, and says
    // so, whatever its format; the whole file says nothing. (Qt reads no
    // image at all of a PNG cut short: that is refused as invalid.)
    void damagedPicturesAreTold_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("damaged");
        QImage gradient(120, 90, QImage::Format_RGB32);
        for (int y = 0; y < gradient.height(); ++y)
            for (int x = 0; x < gradient.width(); ++x)
                gradient.setPixelColor(x, y, QColor(2 * x, 2 * y, 128));
        const QByteArray jpeg = fileBytes(save(gradient, "whole.jpg"));
        const QByteArray bmp = fileBytes(save(gradient, "whole.bmp"));
        // gifOf() reads one byte per pixel, so the picture is turned to 8-bit grey first.
        const QByteArray gif = gifOf(gradient.convertToFormat(QImage::Format_Grayscale8));
        const struct {
            const char* name;
            QByteArray whole;
        } formats[] = {{"JPEG", jpeg}, {"BMP", bmp}, {"GIF", gif}};
        for (const auto& f : formats) {
            QTest::addRow("%s whole", f.name) << f.whole << false;
            QTest::addRow("%s cut at a half", f.name) << f.whole.left(f.whole.size() / 2) << true;
            // Three bytes are little enough for nearly the whole picture to decode. The GIF loses
            // its closing semicolon, the empty block and the last byte of codes; the JPEG loses
            // its two-byte end marker and one byte before it.
            QTest::addRow("%s short of its last bytes", f.name) << f.whole.left(f.whole.size() - 3) << true;
        }
    }

    void damagedPicturesAreTold()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, damaged);
        // The name has no suffix, so the format has to be found from the content.
        QFile file(dir.filePath("picture"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        w->makeMosaicFrom(file.fileName());
        // Damage does not stop the mosaic: the preview must open for cut files as it does for
        // whole ones.
        QVERIFY(test::acceptMosaicPreview(*w));
        const std::vector<std::string> told = {
            "481:Error in MakeMosaic.  Error Message: the picture is damaged; the mosaic shows the part that "
            "could be read"};
        // Comparing the whole list checks the text and that there is no second warning, and for a
        // whole file that there is none.
        QCOMPARE(warnings.texts, damaged ? told : std::vector<std::string>{});
        QVERIFY(w->editor().palette().find(w->editor().cell(0).code));
    }

    // Past Qt's own allocation limit (about 33.5 megapixels at 4 bytes a
    // pixel), within the 100 stated.
    void pictureOf36MegapixelsMakesAMosaic()
    {
        // 36 million pixels at 4 bytes take 144,000,000 bytes, more than the 134,217,728 of Qt's
        // default 128 MB.
        const QString path = save(solid(6000, 6000, QColor(220, 20, 30)), "big.png");
        w->makeMosaicFrom(path);
        QVERIFY(test::acceptMosaicPreview(*w));
        // The message is chosen this way because an empty list has no first element to read.
        QVERIFY2(warnings.texts.empty(), warnings.texts.empty() ? "" : warnings.texts[0].c_str());
        QVERIFY(w->editor().palette().find(w->editor().cell(0).code));
    }

    // A picture on the clipboard is read from its encoded bytes as a picture
    // file is: its size judged by its header before any decoding, Qt's
    // allocation limit raised first (even before "Make from picture..." is
    // ever used), a damaged one told, one that gives no image reported.
    void clipboardPictures_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // the start of the one warning; none when empty
        QTest::addColumn<bool>("made");
        // 169 megapixels claimed by 33 bytes. Decoding first would find no pixel data and call the
        // picture invalid; the message about its size shows that the header was judged before
        // that.
        QTest::newRow("13000 by 13000 PNG of a few bytes")
            << "image/png" << pngHeader(13000, 13000)
            << "481:Error in Paste.  Error Message: Picture is larger than 100 megapixels (13000 by 13000)" << false;
        QTest::newRow("36 megapixels, past Qt's own allocation limit")
            << "image/png" << fileBytes(save(solid(6000, 6000, QColor(220, 20, 30)), "clip.png")) << "" << true;
        const QByteArray jpeg = fileBytes(save(solid(300, 200, QColor(20, 20, 220)), "clip.jpg"));
        QTest::newRow("JPEG cut off") << "image/jpeg" << jpeg.left(jpeg.size() / 2)
                                      << "481:Error in Paste.  Error Message: the picture is damaged; the mosaic "
                                         "shows the part that could be read"
                                      << true;
        QTest::newRow("bytes that are no picture") << "image/png" << QByteArray("\x89PNG\r\n\x1a\nno more", 15)
                                                   << "481:Error in Paste.  Error Message: Invalid picture: "
                                                   << false;
        // The type alone makes the clipboard claim an image, while asking for one gives nothing;
        // the claim must end in a message and not in silence.
        QTest::newRow("an image type with no bytes")
            << "application/x-qt-image" << QByteArray()
            << "481:Error in Paste.  Error Message: Invalid picture: the picture on the clipboard gives no image"
            << false;
    }

    void clipboardPictures()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QFETCH(bool, made);
        // The limit belongs to the whole process, so a test that ran earlier may have raised it.
        // Putting it back makes the paste raise it by itself.
        QImageReader::setAllocationLimit(128); // as a fresh start leaves it
        paint(40, 3);
        const GridState before = w->editor().state();
        // Made with new because the clipboard takes ownership of it in setMimeData(); it must not
        // be deleted here or live on the stack.
        auto* mime = new QMimeData;
        mime->setData(format, bytes);
        QGuiApplication::clipboard()->setMimeData(mime);
        w->pasteIntoGrid();
        QCOMPARE(test::acceptMosaicPreview(*w), made);
        QCOMPARE(warnings.texts.size(), size_t(message.isEmpty() ? 0 : 1));
        if (!message.isEmpty())
            QVERIFY2(QString::fromStdString(warnings.texts[0]).startsWith(message), warnings.texts[0].c_str());
        // One comparison for both cases: the grid must have changed if a mosaic was made and be
        // untouched if not.
        QCOMPARE(w->editor().state() == before, !made);
        if (made)
            QVERIFY(w->editor().palette().find(w->editor().cell(3).code));
    }

    // A picture held decoded on the clipboard (as this program puts its own)
    // is held to the same number of pixels, refused as a mosaic of it is.
    void decodedClipboardPictureOverTheLimit()
    {
        paint(40, 3);
        const GridState before = w->editor().state();
        auto* mime = new QMimeData;
        // Just 10,000 pixels over the limit, so a picture is refused by its number of pixels even
        // when it takes little memory.
        mime->setImageData(QImage(10001, 10000, QImage::Format_Mono)); // 12.5 MB holds its 100,010,000 pixels
        QGuiApplication::clipboard()->setMimeData(mime);
        w->pasteIntoGrid();
        // The refusal must come before the preview opens, not after the user accepts it.
        QVERIFY(!w->mosaicPreview());
        QCOMPARE(warnings.texts.size(), size_t(1));
        QVERIFY2(warnings.texts[0].starts_with("481:Error in MakeMosaic.  Error Message: Picture is larger than 100 "
                                               "megapixels (10001 by 10000)"),
                 warnings.texts[0].c_str());
        QVERIFY(w->editor().state() == before);
    }

    // A large JPEG is read at an eighth by the editor's own decoder, or by
    // Qt's where that one does not read it (a progressive file): either way
    // as Qt's decoder gives it at that size, turned as its Exif tag says.
    void largeJpegIsReadAtAnEighth_data()
    {
        QTest::addColumn<bool>("progressive");
        QTest::newRow("baseline") << false;
        QTest::newRow("progressive") << true;
    }
    void largeJpegIsReadAtAnEighth()
    {
        QFETCH(bool, progressive);
        // An eighth of 2800 by 2100 is 350 by 262.5, so the height also tests that a part block at
        // the edge is rounded up, to 263.
        QImage photo(2800, 2100, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb(x * 255 / 2800, y * 255 / 2100, (x + y) * 255 / 4900));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(progressive);
        QVERIFY(writer.write(photo));
        // Exif orientation 6: shown turned a quarter clockwise.
        static const char exif[] = "\xFF\xE1\x00\x22"
                                   "Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0";
        // The tag goes in right after the two bytes that start every JPEG. Its length field, 0x22
        // = 34, counts itself and the 32 bytes after it; the -1 leaves out the zero that ends the
        // C string.
        bytes.insert(2, QByteArray(exif, sizeof exif - 1));
        // The editor's own decoder must take the baseline file and decline the progressive one.
        // Without this check, both rows could end up in Qt's decoder unnoticed.
        QCOMPARE(!failed(decodeJpegEighth(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                          static_cast<size_t>(bytes.size()))),
                 !progressive);
        const QString path = dir.filePath(QStringLiteral("photo.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        Result<MosaicPicture> picture = readMosaicImage(path);
        QVERIFY(!failed(picture));
        QVERIFY(!std::get<MosaicPicture>(picture).damaged);
        // Points into `picture`, which has to stay alive and unchanged while the comparison runs.
        const QImage* image = &std::get<MosaicPicture>(picture).image;
        QImageReader reader(path);
        reader.setAutoTransform(true);
        // The size is given as stored, before turning. The quarter turn then swaps the sides,
        // which is why 263 by 350 is expected below.
        reader.setScaledSize(QSize(350, 263));
        const QImage expected = reader.read().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image->size(), QSize(263, 350));
        QCOMPARE(expected.size(), image->size());
        double difference = 0;
        int most = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb a = image->pixel(x, y), b = expected.pixel(x, y);
                // Two decoders may round differently, so the colours are compared with some slack:
                // on average less than 1 level over the 3 * 263 * 350 = 276,150 values, and never
                // more than 8 for a single one. A picture shifted or turned wrongly would go far
                // beyond that.
                for (int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                    difference += std::abs(d);
                    most = std::max(most, std::abs(d));
                }
            }
        }
        QVERIFY2(difference / (3.0 * expected.width() * expected.height()) < 1.0, QByteArray::number(difference));
        QVERIFY2(most <= 8, QByteArray::number(most));

        // And the window makes its mosaic from it.
        w->makeMosaicFrom(path);
        QVERIFY(test::acceptMosaicPreview(*w));
        QVERIFY2(warnings.texts.empty(), warnings.texts.empty() ? "" : warnings.texts[0].c_str());
        for (int i = 0; i < kCellCount; ++i)
            QVERIFY(w->editor().palette().find(w->editor().cell(i).code));
    }

    void makeFromPictureAsksForAnImage()
    {
        // The path has to be set before the menu entry is triggered, as the dialog is answered
        // while that runs.
        dialogs.path = save(solid(100, 100, QColor(250, 210, 40)), "yellow.png").toStdString();
        test::actionIn(w->gridMenu(), QStringLiteral("actMakeFromPicture"))->trigger();
        QCOMPARE(dialogs.requests.size(), size_t(1));
        QVERIFY(!dialogs.requests[0].save && dialogs.requests[0].title == "Make from Picture");
        QVERIFY(test::acceptMosaicPreview(*w));
        QVERIFY(w->editor().palette().find(w->editor().cell(0).code));
        QVERIFY(!w->editor().cell(0).code.empty());
    }

    void pictureDroppedOnTheGrid()
    {
        const QString path = save(solid(120, 100, QColor(220, 20, 30)), "drop.png");
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        const QPoint onGrid = cellInWindow(30);
        const QPoint onButtons = w->cmdFILL->mapTo(w.get(), w->cmdFILL->rect().center());
        QDragEnterEvent enter(onGrid, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(w.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent away(onButtons, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(w.get(), &away);
        QVERIFY(!away.isAccepted());
        QDragMoveEvent back(onGrid, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(w.get(), &back);
        QVERIFY(back.isAccepted());
        QDropEvent drop(onGrid, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(w.get(), &drop);
        QVERIFY(test::acceptMosaicPreview(*w));
        QVERIFY(!w->editor().cell(0).code.empty());
    }

    // Files dropped on the two text boxes: a grid file loads, as anywhere on
    // the window; a picture is refused, as elsewhere off the grid; neither
    // leaves its address in the box. Dropped text still goes in.
    void filesDroppedOnTheTextBoxes()
    {
        const QString grid = dir.filePath(QStringLiteral("dropped.tvl"));
        {
            // The inner block closes the file, so its contents are written before anything is
            // dropped.
            QFile f(grid);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The first line is the grid's size mode, 1 for 15 columns, and the codes follow from
            // cell 0. The mode differs from the 0 set before each drop, so it shows that the file
            // was really loaded.
            f.write("1\r\n(Y)\r\n:D\r\n");
        }
        const QString picture = save(solid(120, 100, QColor(220, 20, 30)), "dropped.png");
        // A scrolling text box receives drags through its viewport, not the box itself, so the
        // events go there.
        for (QWidget* box : {static_cast<QWidget*>(w->txtCURRENT), w->txtOUT->viewport()}) {
            // Undoes what the grid file loaded in the pass before; otherwise the second box would
            // pass its checks without loading anything.
            w->editor().clearAll();
            w->editor().SetGridSize(0);
            w->editor().choosePaletteEntry(40);
            const QString current = w->txtCURRENT->text();
            const QString output = w->outputBoxText();
            // Sends all three events whatever the answers, so a refused picture is dropped as
            // well, and the checks afterwards show that the box did not take its address as text.
            auto drop = [&](QMimeData& mime) {
                const QPoint at = box->rect().center();
                QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
                QApplication::sendEvent(box, &enter);
                QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
                QApplication::sendEvent(box, &move);
                QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
                QApplication::sendEvent(box, &dropped);
                return enter.isAccepted() && move.isAccepted();
            };
            // As a file manager drags files: their addresses as text too.
            QMimeData pictureDrag;
            pictureDrag.setUrls({QUrl::fromLocalFile(picture)});
            pictureDrag.setText(QUrl::fromLocalFile(picture).toString());
            QVERIFY(!drop(pictureDrag));
            QCOMPARE(w->txtCURRENT->text(), current);
            QCOMPARE(w->outputBoxText(), output);
            QCOMPARE(w->editor().cell(0).code, std::string());

            QMimeData gridDrag;
            gridDrag.setUrls({QUrl::fromLocalFile(grid)});
            gridDrag.setText(QUrl::fromLocalFile(grid).toString());
            QVERIFY(drop(gridDrag));
            QVERIFY(warnings.texts.empty());
            QCOMPARE(w->editor().SizeMode(), 1);
            QCOMPARE(w->editor().cell(0).code, std::string("(Y)"));
            QCOMPARE(w->txtCURRENT->text(), current);
            // Loading the grid rightly changes the output text, so it cannot be compared with
            // `output`; what matters is that no file address got in.
            QVERIFY(!w->outputBoxText().contains(QLatin1String("file:")));
        }
        // This drag carries text and no file addresses, so the box itself must accept it.
        QMimeData text;
        text.setText(QStringLiteral("(H)"));
        w->txtCURRENT->clear();
        const QPoint at = w->txtCURRENT->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, {});
        QApplication::sendEvent(w->txtCURRENT, &enter);
        QVERIFY(enter.isAccepted());
    }

    void gridMenuOpensOnAShiftRightClick()
    {
        clickCell(8, Qt::RightButton, Qt::ShiftModifier); // with the platform's context-menu event
        // The menu may open after the click has returned, so this waits for it.
        QTRY_VERIFY(w->gridMenu()->isVisible());
        QStringList texts;
        for (QAction* a : w->gridMenu()->actions())
            texts << a->text();
        // The three entries must follow one another in this order. Inside this test, `save` is the
        // position in the menu and hides the helper of the same name.
        const qsizetype save = texts.indexOf(QStringLiteral("Save picture..."));
        QVERIFY(save >= 0);
        QCOMPARE(texts.value(save + 1), QStringLiteral("Copy as picture"));
        QCOMPARE(texts.value(save + 2), QStringLiteral("Make from picture..."));
        w->gridMenu()->close();
    }
};

// Supplies main() with the application object that widgets need. The .moc file is included after
// it because a Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
