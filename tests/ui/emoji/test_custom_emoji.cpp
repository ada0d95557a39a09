// Custom emoji: reading a folder (good, badly named, oversized and damaged
// files), and in the real window on the offscreen platform: choosing one,
// painting, saving, loading, rendering, a mosaic of them, and the folders
// kept between sessions.
#include "../../qt_support.h"
#include "gridfile/grid_format.h"
#include "picture/custom_emoji.h"
#include "picture/pictures.h"
#include "picture/render.h"
#include "ui/chat/chat_copy.h"
#include "ui/emoji/custom_emoji_folders.h"
#include "ui/emoji/emoji_picker.h"
#include "ui/window/frmmain.h"
#include "ui/state/settings_table.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QAbstractButton>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace tavolin;

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QImage solid(int w, int h, QColor c)
{
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(c);
    return i;
}

quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFF;
    for (char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG's signature and header chunk alone, claiming `side` by `side`.
QByteArray pngHeader(quint32 side)
{
    auto be = [](quint32 v) {
        const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    const QByteArray chunk = "IHDR" + be(side) + be(side) + QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + be(13) + chunk + be(crc32(chunk));
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The fixture folder: two good pictures and one of every kind that is left out.
void makeFolder(const QString& dir)
{
    QVERIFY(solid(64, 32, Qt::red).save(dir + "/good.png"));
    write(dir + "/party-parrot+1.JPG", encoded(solid(40, 40, QColor(0, 0, 255)), "JPG"));
    write(dir + "/good.webp", "taken already");           // the name is taken
    write(dir + "/Bad.png", encoded(solid(4, 4, Qt::red), "PNG")); // capitals
    write(dir + "/a.b.png", encoded(solid(4, 4, Qt::red), "PNG")); // a dot
    write(dir + "/notes.txt", "not a picture's name");
    write(dir + "/" + QString(101, 'x') + ".png", encoded(solid(4, 4, Qt::red), "PNG")); // too long
    write(dir + "/huge.png", pngHeader(20000));            // 400 megapixels, by its header
    write(dir + "/broken.png", "\x89PNG but nothing more");
    const QByteArray jpeg = encoded(solid(200, 200, Qt::green), "JPG");
    write(dir + "/cut.jpg", jpeg.left(jpeg.size() / 2));  // damaged
    QVERIFY(QDir(dir).mkdir("folder.png"));                // no file
}

// A GIF of `frames` frames of one pixel each.
QByteArray gif(int frames)
{
    QByteArray bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff", 19);
    for (int k = 0; k < frames; ++k) {
        bytes += QByteArray("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8); // a tenth of a second
        bytes += QByteArray("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
    }
    return bytes + ';';
}


// A picture file's pixels as a table of colours: each pixel the entry
// (x + 2y) mod n of `colours`, `width` by `height`.
QImage truthOf(const QList<QColor>& colours, int width, int height)
{
    QImage truth(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            truth.setPixelColor(x, y, colours[(x + 2 * y) % colours.size()]);
    return truth;
}

QByteArray be32(quint32 v)
{
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, 4);
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    return be32(quint32(data.size())) + type + data + be32(crc32(type + data));
}

// A PNG of colour type `type` and bit depth `depth` whose rows hold the
// samples `samples(x, y)` gives (one value a channel, at the bit depth),
// with the palette and the transparency chunk given (none when empty).
QByteArray png(int width, int height, int type, int depth, const std::function<QList<int>(int, int)>& samples,
               const QByteArray& palette = {}, const QByteArray& transparency = {})
{
    QByteArray rows;
    for (int y = 0; y < height; ++y) {
        rows += '\0'; // no filter
        quint32 bits = 0;
        int held = 0;
        for (int x = 0; x < width; ++x) {
            for (int v : samples(x, y)) {
                if (depth == 16) {
                    rows += char(v >> 8);
                    rows += char(v);
                    continue;
                }
                bits = bits << depth | quint32(v);
                held += depth;
                if (held == 8) {
                    rows += char(bits);
                    bits = 0, held = 0;
                }
            }
        }
        if (held > 0)
            rows += char(bits << (8 - held));
    }
    const QByteArray header = be32(quint32(width)) + be32(quint32(height)) + char(depth) + char(type) + QByteArray(3, '\0');
    QByteArray file = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header);
    if (!palette.isEmpty())
        file += pngChunk("PLTE", palette);
    if (!transparency.isEmpty())
        file += pngChunk("tRNS", transparency);
    return file + pngChunk("IDAT", qCompress(rows).mid(4)) + pngChunk("IEND", {});
}

QByteArray u16(int v)
{
    return QByteArray(1, char(v >> 8)) + char(v);
}

// A GIF of `truth`, whose colours (at most 256) become its palette; a fully
// transparent colour becomes its transparent index. Each pixel is coded as
// a literal, with a clear code before the code size would grow.
QByteArray gifOf(const QImage& truth)
{
    QList<QRgb> colours;
    for (int y = 0; y < truth.height(); ++y)
        for (int x = 0; x < truth.width(); ++x)
            if (!colours.contains(truth.pixel(x, y)))
                colours.append(truth.pixel(x, y));
    QByteArray table;
    int transparent = -1;
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < colours.size() ? colours[i] : 0;
        table += char(qRed(c)), table += char(qGreen(c)), table += char(qBlue(c));
        if (i < colours.size() && qAlpha(c) == 0)
            transparent = i;
    }
    QByteArray gif = "GIF89a" + QByteArray(1, char(truth.width())) + '\0' + char(truth.height()) + '\0' + QByteArray("\xf7\x00\x00", 3) + table;
    gif += QByteArray("\x21\xf9\x04", 3) + char(transparent >= 0 ? 1 : 0) + QByteArray(2, '\0') + char(std::max(transparent, 0)) + '\0';
    gif += "\x2c" + QByteArray(4, '\0') + char(truth.width()) + '\0' + char(truth.height()) + '\0' + '\0';
    QByteArray codes; // 9-bit codes, least significant bit first
    quint32 bits = 0;
    int held = 0, sinceClear = 0;
    auto put = [&](int code) {
        bits |= quint32(code) << held;
        for (held += 9; held >= 8; held -= 8, bits >>= 8)
            codes += char(bits & 0xFF);
    };
    put(256);
    for (int y = 0; y < truth.height(); ++y)
        for (int x = 0; x < truth.width(); ++x) {
            if (++sinceClear == 254)
                put(256), sinceClear = 0;
            put(int(colours.indexOf(truth.pixel(x, y))));
        }
    put(257);
    if (held > 0)
        codes += char(bits & 0xFF);
    gif += '\x08';
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif += char(block.size()) + block;
    }
    return gif + '\0' + ';';
}

// `truth` as a custom emoji's picture of `side` shows it: fitted into the
// square, its shape kept and centred on transparent, smoothly scaled.
QImage fittedTruth(const QImage& truth, int side)
{
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    const QImage scaled =
        truth.convertToFormat(QImage::Format_ARGB32_Premultiplied).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&out);
    painter.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    return out;
}

// The largest difference of any channel of any pixel, premultiplied.
int worstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

} // namespace

class TestCustomEmoji : public QObject, public test::WindowFixture {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString folder() const { return m_dir.path() + "/emoji"; }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(m_dir.path()).mkdir("emoji"));
        makeFolder(folder());
    }
    void init()
    {
        settings::kCustomEmojiFolders.set(QStringList());
        settings::kUseCustomEmoji.set(false);
    }
    void cleanup() { closeWindow(); }

    void namesOfFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("code");
        QTest::newRow("png") << "parrot.png" << ":parrot:";
        QTest::newRow("signs") << "a_b-c+1.gif" << ":a_b-c+1:";
        QTest::newRow("upper suffix") << "x.JPEG" << ":x:";
        QTest::newRow("webp") << "x.webp" << ":x:";
        QTest::newRow("100") << QString(100, 'a') + ".png" << ":" + QString(100, 'a') + ":";
        QTest::newRow("101") << QString(101, 'a') + ".png" << "";
        QTest::newRow("capital") << "Parrot.png" << "";
        QTest::newRow("space") << "my parrot.png" << "";
        QTest::newRow("no name") << ".png" << "";
        QTest::newRow("bmp") << "parrot.bmp" << "";
        QTest::newRow("no suffix") << "parrot" << "";
        QTest::newRow("accent") << "café.png" << "";
    }
    void namesOfFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, code);
        QCOMPARE(QString::fromStdString(customEmojiCode(file.toStdString())), code);
    }

    void readsAFolder()
    {
        Result<CustomFolder> read = readCustomEmojiFolder(folder());
        QVERIFY(!failed(read));
        const CustomFolder& found = std::get<CustomFolder>(read);
        QCOMPARE(found.emoji.size(), size_t(2));
        QCOMPARE(found.emoji[0].code, ":good:");
        QCOMPARE(found.emoji[1].code, ":party-parrot+1:");
        QCOMPARE(found.skipped, 5);
        QCOMPARE(found.unreadable, 3);
        QVERIFY(!found.tooMany);
        QVERIFY2(found.firstUnreadable.starts_with("broken.png: Invalid picture"), found.firstUnreadable.c_str());
        // Drawn at the emoji's size, its shape kept, centred on transparent.
        const QImage& good = found.emoji[0].picture;
        QCOMPARE(good.size(), QSize(19, 19));
        QCOMPARE(QColor(good.pixel(9, 9)), QColor(Qt::red));
        QCOMPARE(qAlpha(good.pixel(9, 0)), 0);
        QCOMPARE(found.emoji[0].picture2x.size(), QSize(38, 38));
        // What was skipped, each file by its name and why.
        const std::string told = describeCustomFolder(found, folder());
        const std::string tooLong = std::string(101, 'x') + ".png";
        QCOMPARE(told, "Added 2 custom emoji from " + folder().toStdString() +
                           ". Skipped 4 files (Bad.png, a.b.png, notes.txt and " + tooLong +
                           "): names may hold only a to z, 0 to 9, _, - and + (at most 100 of them), and end in "
                           ".png, .gif, .jpg, .jpeg or .webp. Skipped good.webp: its name is taken already; rename it "
                           "to add it. 3 pictures could not be read (broken.png: Invalid picture: its size is not in "
                           "its header).");
        // Names an earlier folder took are named too, and not counted as added.
        const std::string takenToo = describeCustomFolder(found, folder(), {":good:"});
        QVERIFY2(takenToo.starts_with("Added 1 custom emoji from " + folder().toStdString() + ". Skipped 4 files"),
                 takenToo.c_str());
        QVERIFY2(takenToo.find(". Skipped 2 files (good.webp and good.png): their names are taken already; rename "
                               "them to add them.") != std::string::npos,
                 takenToo.c_str());
        // A folder that is not there, or a file.
        QCOMPARE(failureOf(readCustomEmojiFolder(m_dir.path() + "/gone")).number, int(kErrPathNotFound));
        QCOMPARE(failureOf(readCustomEmojiFolder(folder() + "/good.png")).number, int(kErrPathFileAccess));
        // The limits and damage, one file's bytes at a time. A picture far
        // larger than an emoji is drawn is refused by its header (a GIF by its
        // logical screen, whatever its frames), never decoded.
        QCOMPARE(failureOf(customEmojiFrom(":huge:", pngHeader(20000))).description,
                 "Picture is larger than 1024 by 1024 pixels (20000 by 20000), far more than an emoji needs");
        QByteArray wideScreen = gif(1);
        wideScreen[6] = '\x10', wideScreen[7] = '\x27', wideScreen[8] = '\x10', wideScreen[9] = '\x27';
        QCOMPARE(failureOf(customEmojiFrom(":screen:", wideScreen)).description,
                 "Picture is larger than 1024 by 1024 pixels (10000 by 10000), far more than an emoji needs");
        QVERIFY(failed(customEmojiFrom(":wide:", encoded(solid(1025, 1, Qt::red), "PNG"))));
        QVERIFY(!failed(customEmojiFrom(":edge:", encoded(solid(1024, 1024, Qt::red), "PNG"))));
        QVERIFY(!failed(customEmojiFrom(":still:", gif(1))));
        const QByteArray jpeg = encoded(solid(200, 200, Qt::green), "JPG");
        QCOMPARE(failureOf(customEmojiFrom(":cut:", jpeg.left(jpeg.size() / 2))).description, "the picture is damaged");
        QVERIFY(!failed(customEmojiFrom(":whole:", jpeg)));
    }

    // Every kind of picture reads in its own colours and transparency: PNGs
    // of each colour type and bit depth, with and without a transparency
    // chunk (palette alphas, one grey or one colour made transparent), a
    // GIF with a transparent index, a lossless WebP. 10 by 6 pixels, so
    // that fitting also pads.
    void picturesReadInTheirTrueColours_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QImage>("truth");
        const int w = 60, h = 36;
        const QList<QColor> colours = {QColor(0, 160, 0), QColor(200, 30, 30, 128), QColor(0, 0, 0, 0),
                                       QColor(20, 40, 220), QColor(250, 220, 0, 200), QColor(90, 90, 90)};
        auto index = [](int n) { return [n](int x, int y) { return QList<int>{(x + 2 * y) % n}; }; };
        for (int depth : {1, 2, 4, 8}) {
            const int n = std::min(1 << depth, int(colours.size()));
            const QList<QColor> used = colours.mid(0, n);
            QByteArray palette, alpha, opaquePalette;
            for (const QColor& c : used) {
                palette += char(c.red()), palette += char(c.green()), palette += char(c.blue());
                alpha += char(c.alpha());
            }
            QTest::addRow("palette, %d-bit, tRNS", depth) << png(w, h, 3, depth, index(n), palette, alpha) << truthOf(used, w, h);
            QList<QColor> opaque;
            for (QColor c : used)
                opaque.append(QColor(c.red(), c.green(), c.blue()));
            QTest::addRow("palette, %d-bit, opaque", depth) << png(w, h, 3, depth, index(n), palette) << truthOf(opaque, w, h);
        }
        // The emoji pack's case: one colour, 1 bit.
        QTest::addRow("palette, 1-bit, solid green")
            << png(w, h, 3, 1, [](int, int) { return QList<int>{0}; }, QByteArray("\x00\xa0\x00\xff\xff\xff", 6))
            << truthOf({QColor(0, 160, 0)}, w, h);
        for (int depth : {1, 2, 4, 8, 16}) {
            const int top = (1 << depth) - 1;
            const QList<int> levels = depth == 1 ? QList<int>{0, 1} : QList<int>{0, top / 3, top};
            QList<QColor> greys, withHole;
            for (int v : levels) {
                const int g = v * 255 / top;
                greys.append(QColor(g, g, g));
                withHole.append(v == levels.back() ? QColor(0, 0, 0, 0) : QColor(g, g, g));
            }
            const int n = int(levels.size());
            auto grey = [levels, n](int x, int y) { return QList<int>{levels[(x + 2 * y) % n]}; };
            QTest::addRow("grey, %d-bit", depth) << png(w, h, 0, depth, grey) << truthOf(greys, w, h);
            QTest::addRow("grey, %d-bit, tRNS", depth) << png(w, h, 0, depth, grey, {}, u16(levels.back())) << truthOf(withHole, w, h);
        }
        for (int depth : {8, 16}) {
            const int k = depth == 16 ? 257 : 1; // 16-bit samples of the same 8-bit colours
            auto rgb = [&](bool alpha) {
                return [colours, k, alpha](int x, int y) {
                    const QColor c = colours[(x + 2 * y) % colours.size()];
                    QList<int> v = {c.red() * k, c.green() * k, c.blue() * k};
                    if (alpha)
                        v.append(c.alpha() * k);
                    return v;
                };
            };
            QList<QColor> opaque, keyed;
            for (const QColor& c : colours) {
                opaque.append(QColor(c.red(), c.green(), c.blue()));
                keyed.append(c == colours[3] ? QColor(0, 0, 0, 0) : QColor(c.red(), c.green(), c.blue()));
            }
            const QColor key = colours[3];
            QTest::addRow("RGB, %d-bit", depth) << png(w, h, 2, depth, rgb(false)) << truthOf(opaque, w, h);
            QTest::addRow("RGB, %d-bit, tRNS", depth)
                << png(w, h, 2, depth, rgb(false), {}, u16(key.red() * k) + u16(key.green() * k) + u16(key.blue() * k))
                << truthOf(keyed, w, h);
            QTest::addRow("RGBA, %d-bit", depth) << png(w, h, 6, depth, rgb(true)) << truthOf(colours, w, h);
            auto greyAlpha = [colours, k](int x, int y) {
                const QColor c = colours[(x + 2 * y) % colours.size()];
                return QList<int>{c.green() * k, c.alpha() * k};
            };
            QList<QColor> greys;
            for (const QColor& c : colours)
                greys.append(QColor(c.green(), c.green(), c.green(), c.alpha()));
            QTest::addRow("grey and alpha, %d-bit", depth) << png(w, h, 4, depth, greyAlpha) << truthOf(greys, w, h);
        }
        QList<QColor> gifColours;
        for (const QColor& c : colours)
            gifColours.append(c.alpha() == 0 ? c : QColor(c.red(), c.green(), c.blue()));
        QTest::addRow("GIF, transparent index") << gifOf(truthOf(gifColours, w, h)) << truthOf(gifColours, w, h);
        QByteArray webp;
        QBuffer buffer(&webp);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "webp");
        writer.setQuality(100); // lossless
        if (!writer.write(truthOf(colours, w, h)))
            qFatal("no WebP writer: install Qt's image format plugins");
        QTest::addRow("WebP, lossless") << webp << truthOf(colours, w, h);
    }
    void picturesReadInTheirTrueColours()
    {
        QFETCH(QByteArray, file);
        QFETCH(QImage, truth);
        const Result<CustomEmoji> read = customEmojiFrom(":e:", file);
        QVERIFY2(!failed(read), failed(read) ? failureOf(read).description.c_str() : "");
        const CustomEmoji& emoji = std::get<CustomEmoji>(read);
        // Within the rounding of scaling, in the grid's size and twice it.
        const int worst = worstDifference(emoji.picture, fittedTruth(truth, kEmojiPictureSide));
        const int worst2x = worstDifference(emoji.picture2x, fittedTruth(truth, 2 * kEmojiPictureSide));
        QVERIFY2(worst <= 6 && worst2x <= 6, qPrintable(QStringLiteral("off by %1, %2").arg(worst).arg(worst2x)));
    }

    // The emoji pack's case through the window: a one-colour 1-bit palette
    // PNG, larger than a cell, is solid green in the grid and in the saved
    // picture (drawn as --render draws it).
    void aPaletteEmojiIsDrawnSolid()
    {
        QTemporaryDir dir;
        write(dir.path() + "/green.png",
              png(64, 64, 3, 1, [](int, int) { return QList<int>{0}; }, QByteArray("\x00\xa0\x00\xff\xff\xff", 6)));
        QVERIFY(openWindow());
        QVERIFY(w->customEmoji().addFolder(dir.path()));
        w->customEmoji().chooseEntry(0);
        QCOMPARE(w->editor().currentCode(), ":green:");
        w->editor().paintCell(0);
        const QImage cell = w->picVAL->cellPicture(0).toImage();
        const QImage drawn = renderComposition(w->editor(), 1, Qt::white);
        for (const auto& [image, inside] : {std::pair{cell, cell.rect().adjusted(2, 2, -2, -2)}, std::pair{drawn, QRect(4, 4, 14, 14)}}) {
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    QCOMPARE(QColor(image.pixel(x, y)), QColor(0, 160, 0));
        }
    }

    void paintSaveLoadRender()
    {
        QVERIFY(openWindow());
        QVERIFY(w->customEmoji().addFolder(folder()));
        // What was left out is told in one message, as information.
        QVERIFY(warnings.texts.empty());
        QCOMPARE(warnings.informed.size(), size_t(1));
        QVERIFY(warnings.informed[0].starts_with("Added 2 custom emoji from " + folder().toStdString() + ". Skipped"));
        // Chosen (as the picker's Custom tab chooses, below), then painted.
        w->customEmoji().chooseEntry(0);
        QCOMPARE(w->editor().currentCode(), ":good:");
        w->editor().paintCell(0);
        QVERIFY(w->editor().cells()[0].picture);
        QVERIFY(w->editor().outputText().starts_with(":good::):)"));

        // Saved as its code; loaded back, the code shows its picture.
        const std::string saved = writeGridFile(w->editor().state());
        QVERIFY(saved.starts_with("0\r\n:good:\r\n"));
        const QString file = m_dir.path() + "/grid.tvl";
        write(file, QByteArray::fromStdString("0\r\n:party-parrot+1:\r\n:good:\r\n:unknown:\r\n"));
        w->loadFile(file);
        QCOMPARE(w->editor().cells()[0].code, ":party-parrot+1:");
        const QImage drawn = renderComposition(w->editor(), 1, Qt::white);
        QCOMPARE(QColor(drawn.pixel(11, 11)).blue() > 200 && QColor(drawn.pixel(11, 11)).red() < 50, true);
        QCOMPARE(QColor(drawn.pixel(22 + 11, 11)), QColor(Qt::red));
        QVERIFY(!w->editor().cells()[2].picture || w->editor().cells()[2].picture != w->editor().cells()[1].picture);

        // Kept for the next session; a folder gone is told once, then forgotten.
        closeWindow();
        QVERIFY(openWindow());
        QTRY_VERIFY(!w->customEmoji().reading());
        QVERIFY(warnings.texts.empty());
        QCOMPARE(w->customEmoji().folders(), QStringList({folder()}));
        QVERIFY(w->customEmoji().pictures().customPicture(":good:"));
        closeWindow();
        QTemporaryDir other;
        QVERIFY(QFile::copy(folder() + "/good.png", other.path() + "/gone.png"));
        settings::kCustomEmojiFolders.set(QStringList({other.path() + "/nothing", folder()}));
        QVERIFY(openWindow());
        QTRY_COMPARE(warnings.texts.size(), size_t(1)); // once read
        QVERIFY2(warnings.texts[0].starts_with("76:Error in AddCustomEmoji.  Error Message: The folder of custom "
                                               "emoji " + other.path().toStdString() + "/nothing can no longer"),
                 warnings.texts[0].c_str());
        QCOMPARE(w->customEmoji().folders(), QStringList({folder()}));
        closeWindow();
        QVERIFY(openWindow());
        QTRY_VERIFY(!w->customEmoji().reading());
        QVERIFY(warnings.texts.empty());
    }

    // The folders of earlier sessions are read while the window opens: it
    // stands before they are taken in; a grid loaded meanwhile gets their
    // pictures once they are, with nothing to undo.
    void keptFoldersReadWhileTheWindowOpens()
    {
        settings::kCustomEmojiFolders.set(QStringList({folder()}));
        const QString file = m_dir.path() + "/early.tvl";
        write(file, QByteArray("0\r\n:good:\r\n(Y)\r\n"));
        w = std::make_unique<frmMAIN>(test::realPalette(), &warnings, nullptr);
        QVERIFY(w->customEmoji().reading());
        QVERIFY(!w->customEmoji().pictures().customPicture(":good:"));
        w->loadFile(file);
        w->history().clear();
        w->show();
        QTRY_VERIFY(!w->customEmoji().reading());
        const Picture good = w->customEmoji().pictures().customPicture(":good:");
        QVERIFY(good);
        QCOMPARE(w->editor().cells()[0].picture, good);
        QVERIFY(!w->history().canUndo());
        QVERIFY(warnings.texts.empty());
        // A folder added meanwhile waits for them: its names taken are told.
        closeWindow();
        QTemporaryDir more;
        QVERIFY(solid(8, 8, Qt::blue).save(more.path() + "/good.png"));
        QVERIFY(solid(8, 8, Qt::blue).save(more.path() + "/new.png"));
        w = std::make_unique<frmMAIN>(test::realPalette(), &warnings, nullptr);
        QVERIFY(w->customEmoji().addFolder(more.path()));
        QVERIFY(!w->customEmoji().reading());
        QCOMPARE(w->customEmoji().pictures().emoji().size(), size_t(3));
        QCOMPARE(warnings.informed, std::vector<std::string>{"Added 1 custom emoji from " + more.path().toStdString() +
                                                             ". Skipped good.png: its name is taken already; "
                                                             "rename it to add it."});
        QCOMPARE(w->customEmoji().folders(), QStringList({folder(), more.path()}));
    }

    // A reading told to stop ends at its next file, with what it read so
    // far; a window closed while the folders of earlier sessions are read
    // stops its reading, takes nothing in and leaves no thread behind.
    void aReadingStopsWhenTold()
    {
        QTemporaryDir many;
        const QByteArray png = [] {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            solid(4, 4, Qt::green).save(&buffer, "PNG");
            return bytes;
        }();
        constexpr int kFiles = 300;
        for (int k = 0; k < kFiles; ++k)
            write(many.path() + QStringLiteral("/e%1.png").arg(k, 3, 10, QLatin1Char('0')), png);
        int asked = 0;
        Result<CustomFolder> read = readCustomEmojiFolder(many.path(), kMaxCustomEmoji, [&] { return asked++ > 0; });
        QVERIFY(!failed(read));
        QCOMPARE(std::get<CustomFolder>(read).emoji.size(), size_t(1));
        QVERIFY(std::get<CustomFolder>(read).stopped);
        read = readCustomEmojiFolder(many.path(), kMaxCustomEmoji, [] { return false; });
        QCOMPARE(std::get<CustomFolder>(read).emoji.size(), size_t(kFiles));
        QVERIFY(!std::get<CustomFolder>(read).stopped);

        const auto threads = [] {
            return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        };
        settings::kCustomEmojiFolders.set(QStringList({many.path()}));
        const qsizetype before = threads();
        w = std::make_unique<frmMAIN>(test::realPalette(), &warnings, nullptr);
        QVERIFY(w->customEmoji().reading());
        bool arrived = false;
        w->customEmoji().setPicturesArrived([&] { arrived = true; });
        closeWindow();
        QCOMPARE(threads(), before);
        QCoreApplication::processEvents();
        QTest::qWait(50);
        QVERIFY(!arrived);
        QVERIFY(warnings.texts.empty());
        // Kept for the next start, read whole then.
        QCOMPARE(settings::kCustomEmojiFolders.get(), QStringList({many.path()}));
    }

    // Discord sends an animated custom emoji as "<a:name:ID>", a still one
    // (a GIF of one frame too) as "<:name:ID>".
    void animatedCountedAsSent()
    {
        QTemporaryDir dir;
        write(dir.path() + "/dance.gif", gif(2));
        write(dir.path() + "/still.gif", gif(1));
        QVERIFY(openWindow());
        QVERIFY(w->customEmoji().addFolder(dir.path()));
        QVERIFY(w->customEmoji().pictures().animated(":dance:"));
        QVERIFY(!w->customEmoji().pictures().animated(":still:"));
        for (const char* code : {":dance:", ":still:"}) {
            w->editor().clearAll();
            w->editor().setCurrentCode(code);
            w->editor().paintCell(0);
            // The cell, eleven blanks and the line end; nine rows of twelve blanks.
            const size_t sent = std::string_view(code).size() + (code == std::string_view(":dance:") ? 22 : 21);
            QCOMPARE(w->session().copyFor(ChatTarget::Discord, w->chatCopy().choices()).total, sent + 11 + 1 + 9 * 13);
        }
    }

    // Discord's client copies a custom emoji as "<:name:ID>" or
    // "<a:name:ID>": pasted, an added one is its ":name:", another stays the
    // text it is.
    void discordsFormPastesAsTheCode()
    {
        QTemporaryDir dir;
        write(dir.path() + "/dance.gif", gif(2));
        write(dir.path() + "/still.gif", gif(1));
        QVERIFY(openWindow());
        QVERIFY(w->customEmoji().addFolder(dir.path()));
        QGuiApplication::clipboard()->setText(
            QStringLiteral("<a:dance:1234567890123456789><:still:42><:gone:7>\n⬜<:still:42>"));
        w->pasteIntoGrid();
        const Cells& cells = w->editor().cells();
        QCOMPARE(cells[0].code, ":dance:");
        QCOMPARE(cells[1].code, ":still:");
        QCOMPARE(cells[2].code, "<:gone:7>");
        QCOMPARE(cells[12].code, "");
        QCOMPARE(cells[13].code, ":still:");
        QVERIFY(cells[0].picture && cells[13].picture);
    }

    // A folder spelled another way (a trailing slash, "..", a symbolic link)
    // is the same folder: registered by its canonical path, and read once.
    void aFolderSpelledTwoWaysIsOne()
    {
        const QString canonical = QFileInfo(folder()).canonicalFilePath();
        const QString link = m_dir.path() + "/link";
        QVERIFY(QFile::link(folder(), link));
        const QStringList spellings = {folder() + "/", folder() + "/../emoji", link, link + "/."};
        QVERIFY(openWindow());
        for (const QString& spelled : spellings)
            QVERIFY(w->customEmoji().addFolder(spelled));
        QCOMPARE(w->customEmoji().folders(), QStringList({canonical}));
        QCOMPARE(w->customEmoji().pictures().emoji().size(), size_t(2));
        closeWindow();
        // Kept in several spellings by an earlier version: read once, kept once.
        settings::kCustomEmojiFolders.set(spellings);
        QVERIFY(openWindow());
        QTRY_VERIFY(!w->customEmoji().reading());
        QCOMPARE(w->customEmoji().folders(), QStringList({canonical}));
        QCOMPARE(settings::kCustomEmojiFolders.get(), QStringList({canonical}));
        QCOMPARE(w->customEmoji().pictures().emoji().size(), size_t(2));
        QVERIFY(warnings.texts.empty());
        QFile::remove(link);
    }

    // At most 10,000 custom emoji from all folders together: two folders of
    // 6,000 give the first's 6,000 and 4,000 of the second's, the rest told
    // in the folder's one message, and so again at the next start.
    void theLimitIsOverAllFolders()
    {
        QTemporaryDir dir;
        const QByteArray png = encoded(solid(1, 1, Qt::red), "PNG");
        for (const char* name : {"a", "b"}) {
            QVERIFY(QDir(dir.path()).mkdir(name));
            for (int k = 0; k < 6000; ++k)
                write(dir.path() + "/" + name + "/" + name + QString::number(k) + ".png", png);
        }
        QVERIFY(openWindow());
        QVERIFY(w->customEmoji().addFolder(dir.path() + "/a"));
        QVERIFY(warnings.texts.empty());
        QVERIFY(w->customEmoji().addFolder(dir.path() + "/b"));
        QCOMPARE(w->customEmoji().pictures().emoji().size(), size_t(kMaxCustomEmoji));
        QCOMPARE(warnings.informed.size(), size_t(1));
        QVERIFY2(warnings.informed[0].find("Added 4,000 custom emoji from " + dir.path().toStdString() +
                                           "/b. At most 10,000 custom emoji are taken, from all folders together") !=
                     std::string::npos,
                 warnings.informed[0].c_str());
        // Full, a third folder adds none and is told so.
        QVERIFY(QDir(dir.path()).mkdir("c"));
        write(dir.path() + "/c/c.png", png);
        warnings.informed.clear();
        QVERIFY(w->customEmoji().addFolder(dir.path() + "/c"));
        QVERIFY(!w->customEmoji().pictures().customPicture(":c:"));
        QCOMPARE(warnings.informed.size(), size_t(1));
        QCOMPARE(w->customEmoji().folders().size(), 2);
        closeWindow();
        QVERIFY(openWindow());
        QTRY_VERIFY(!w->customEmoji().reading());
        QCOMPARE(w->customEmoji().pictures().emoji().size(), size_t(kMaxCustomEmoji));
        QCOMPARE(warnings.texts.size(), size_t(1));
        QVERIFY2(warnings.texts[0].find("/b was read only in part") != std::string::npos, warnings.texts[0].c_str());
    }

    void customTabInThePicker()
    {
        QVERIFY(openWindow());
        QVERIFY(w->customEmoji().addFolder(folder()));
        w->openEmojiPicker();
        EmojiPicker* picker = w->emojiPicker();
        const int custom = picker->tabCount() - 1;
        QCOMPARE(picker->tab(custom)->toolTip(), QStringLiteral("Custom"));
        QTest::mouseClick(picker->tab(custom), Qt::LeftButton);
        const int first = EmojiPicker::kExtraEntry;
        QCOMPARE(picker->shownEmoji(), (std::vector<int>{first, first + 1}));
        QCOMPARE(picker->emojiName(first + 1), QStringLiteral("party-parrot+1"));
        // Searchable by name, beside the table's emoji.
        QTest::keyClicks(picker->searchBox(), QStringLiteral("parrot"));
        const std::vector<int> found = picker->shownEmoji();
        QVERIFY(std::find(found.begin(), found.end(), first + 1) != found.end());
        QVERIFY(std::find(found.begin(), found.end(), first) == found.end());
        // And by its code, typed as a chat takes it.
        for (const QString& typed : {QStringLiteral(":party-parrot+1:"), QStringLiteral(":party-par")}) {
            picker->searchBox()->setText(typed);
            const std::vector<int> byCode = picker->shownEmoji();
            QVERIFY2(std::find(byCode.begin(), byCode.end(), first + 1) != byCode.end(), qPrintable(typed));
        }
        // Chosen like any emoji: it becomes current, with its picture, and paints.
        QTest::mouseClick(picker->tab(custom), Qt::LeftButton);
        picker->results()->setCurrentIndex(picker->results()->model()->index(1, 0));
        QTest::keyClick(picker->results(), Qt::Key_Return);
        QCOMPARE(w->editor().currentCode(), ":party-parrot+1:");
        QVERIFY(!picker->isVisible());
        w->editor().paintCell(3);
        QCOMPARE(w->editor().cells()[3].picture, w->customEmoji().pictures().customPicture(":party-parrot+1:"));
    }

    void mosaicOfCustomEmoji()
    {
        QVERIFY(openWindow());
        QVERIFY(w->customEmoji().addFolder(folder()));
        // A picture of nothing but the blue emoji, as Save picture draws it.
        w->editor().setCurrentCode(":party-parrot+1:");
        write(m_dir.path() + "/blue.tvl",
              QByteArray::fromStdString("0\r\n" + [] {
                  std::string s;
                  for (int i = 0; i < 120; ++i)
                      s += ":party-parrot+1:\r\n";
                  return s;
              }()));
        w->loadFile(m_dir.path() + "/blue.tvl");
        const QImage picture = renderComposition(w->editor(), 1, Qt::white);
        w->editor().clearAll();
        QAction* use = test::actionIn(w->gridMenu(), QStringLiteral("actUseCustomEmoji"));
        QVERIFY(use && !use->isChecked());
        // Without the custom emoji no cell takes it; with them every one does.
        write(m_dir.path() + "/blue.png", encoded(picture, "PNG"));
        w->makeMosaicFrom(m_dir.path() + "/blue.png");
        QVERIFY(test::acceptMosaicPreview(*w));
        QVERIFY(w->editor().cells()[0].code != ":party-parrot+1:");
        use->setChecked(true);
        w->makeMosaicFrom(m_dir.path() + "/blue.png");
        QVERIFY(test::acceptMosaicPreview(*w));
        for (const GridCell& c : w->editor().cells())
            QCOMPARE(c.code, ":party-parrot+1:");
        QVERIFY(settings::kUseCustomEmoji.get());
    }
};

QTEST_MAIN(TestCustomEmoji)
#include "test_custom_emoji.moc"
