// Emoji codes in files, text and pictures, through the real window offscreen:
// a loaded emoji gets its picture, other codes keep theirs; save, copy,
// paste and the saved picture carry and draw the emoji; the text boxes draw
// each emoji sequence as one picture.
#include "../../qt_support.h"
#include "ui/mosaic/mosaic_choices.h"
#include "emoji/emoji_table.h"
#include "session/session.h"
#include "picture/render.h"
#include "ui/emoji/emoji_text.h"
#include "ui/window/frmmain.h"
#include "ui/window/output_box.h"
#include "ui/common/picture_box.h"
#include <QSettings>

#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QGlyphRun>
#include <QRawFont>
#include <QtTest>

using namespace tavolin;

class TestEmojiFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMAIN> w;
    test::RecordingWarnings warnings;
    QTemporaryDir dir;

    QString write(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", name);
        return path;
    }
    Picture emoji(const char* text) { return w->emojiPictures().pictureOf(text); }
    const Picture& palettePicture(const char* code) { return w->editor().palette().find(code)->picture; }

    // A grid of emoji, a palette code, a typed code and blanks, loaded.
    static QByteArray mixedFile() { return QByteArray("0\r\n🦄\r\nhello\r\n💙\r\n(Y)\r\n👍🏽\r\n🏴󠁧󠁢󠁳󠁣󠁴󠁿\r\n"); }


    // The box around the pixels of `image` (within `area`) that differ from its
    // background, the colour at `area`'s top-left corner.
    static QRect ink(const QImage& image, const QRect& area)
    {
        const QRgb background = image.pixel(area.topLeft());
        QRect box;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixel(x, y) != background)
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    // The width `text` takes drawn as one glyph run in the emoji font the
    // boxes use for `base`: what one picture takes.
    static int onePictureWidth(const QString& text, const QFont& base)
    {
        const QList<QTextLayout::FormatRange> ranges = emojiRanges(text, base);
        if (ranges.size() != 1 || ranges[0].start != 0 || ranges[0].length != text.size())
            return -1;
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(ranges[0].format.font());
        painter.drawText(QPoint(10, 60), text);
        painter.end();
        return ink(image, image.rect()).width();
    }

private slots:
    void init()
    {
        warnings.texts.clear();
        w = std::make_unique<frmMAIN>(test::realPalette(), &warnings);
        QVERIFY(test::showActive(w.get()));
    }
    void cleanup() { w.reset(); }

    void loadGivesEmojiTheirPictures()
    {
        // Cells 1 and 6 hold (Y)'s picture before the load.
        w->editor().choosePaletteEntry(w->editor().palette().find("(Y)")->index);
        w->editor().paintCell(1);
        w->editor().paintCell(6);
        w->loadFile(write("mixed.tvl", QByteArray("0\r\n🦄\r\nhello\r\n❤\r\n(Y)\r\n🦄🦄\r\n👍🏽\r\nx👍\r\n")));
        QVERIFY(warnings.texts.empty());
        const Editor& e = w->editor();
        QCOMPARE(e.cell(0).picture, emoji("🦄"));
        QCOMPARE(e.cell(1).picture, palettePicture("(Y)")); // no palette code, no emoji: kept
        QCOMPARE(e.cell(2).picture, emoji("❤️"));           // without its selector still one emoji
        QCOMPARE(e.cell(3).picture, palettePicture("(Y)"));
        QCOMPARE(e.cell(4).picture, Picture());             // two emoji are no one emoji: kept (none)
        QCOMPARE(e.cell(5).picture, emoji("👍🏽"));
        QCOMPARE(e.cell(6).picture, palettePicture("(Y)")); // text with an emoji: kept
        QVERIFY(e.cell(0).picture);
        QCOMPARE(w->picVAL->cellPicture(0).cacheKey(), pixmapOf(emoji("🦄")).cacheKey());
        QCOMPARE(w->picVAL->cellName(0), QStringLiteral("row 1, column 1: 🦄 unicorn"));
    }

    void savedPictureDrawsTheEmoji()
    {
        w->loadFile(write("mixed.tvl", mixedFile()));
        const QImage image = renderComposition(w->editor(), 1, Qt::white);
        // The unicorn's cell is its picture centred in 22 pixels over white.
        QImage cell(kPictureCell, kPictureCell, QImage::Format_RGB32);
        cell.fill(Qt::white);
        QPainter painter(&cell);
        const QPixmap unicorn = pixmapOf(emoji("🦄"));
        painter.drawPixmap((kPictureCell - unicorn.width()) / 2, (kPictureCell - unicorn.height()) / 2, unicorn);
        painter.end();
        QCOMPARE(image.copy(0, 0, kPictureCell, kPictureCell), cell);
        QVERIFY(image.copy(2 * kPictureCell, 0, kPictureCell, kPictureCell) != cell);
    }

    // The grid as it is seen: its output text and its picture. (A blank
    // cell saved or copied comes back as ":)", which looks the same.)
    std::pair<QString, QImage> seen() const
    {
        return {QString::fromStdString(w->editor().outputText()), renderComposition(w->editor(), 1, Qt::white)};
    }

    void roundTrips()
    {
        w->loadFile(write("mixed.tvl", mixedFile()));
        const auto loaded = seen();
        QCOMPARE(w->editor().cell(5).picture, emoji("🏴󠁧󠁢󠁳󠁣󠁴󠁿"));

        // Save and load back.
        const QString saved = dir.filePath(QStringLiteral("saved.tvl"));
        QVERIFY(w->session().SaveFile(OutputTarget::file(saved.toStdString())));
        w->editor().clearAll();
        w->loadFile(saved);
        QVERIFY(seen() == loaded);
        QCOMPARE(w->editor().cell(4).picture, emoji("👍🏽"));

        // Copy, and Copy as emoji, each pasted over a cleared grid.
        for (bool asEmoji : {false, true}) {
            asEmoji ? w->copyAsEmoji() : w->copyToClipboard();
            const QString copied = QGuiApplication::clipboard()->text();
            QVERIFY(copied.startsWith(asEmoji ? QStringLiteral("🦄hello💙👍👍🏽🏴󠁧󠁢󠁳󠁣󠁴󠁿🙂")
                                              : QStringLiteral("🦄hello💙(Y)👍🏽🏴󠁧󠁢󠁳󠁣󠁴󠁿:)")));
            w->editor().clearAll();
            w->pasteIntoGrid();
            QVERIFY2(seen() == loaded, asEmoji ? "Copy as emoji" : "Copy");
            QCOMPARE(w->editor().cell(0).picture, emoji("🦄"));
            QCOMPARE(w->editor().cell(3).picture, palettePicture("(Y)"));
        }
        QVERIFY(warnings.texts.empty());
    }

    void savedPictureMakesTheSameGridFromEveryEmoji()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vennaby"), QStringLiteral("Tavolin")).clear();
        keepMosaicChoices(MosaicChoices{}); // nothing preferred or left out: every emoji may come back
        QAction* every = test::actionIn(w->gridMenu(), QStringLiteral("actEveryEmoji"));
        QVERIFY(every && every->isCheckable() && !every->isChecked());
        QCOMPARE(every->text(), QStringLiteral("Use every emoji"));
        // Pictures only: a typed code drawn as text is no picture to find again.
        w->loadFile(write("pictures.tvl", QByteArray("0\r\n🦄\r\n🌲\r\n💙\r\n(Y)\r\n👍🏽\r\n🏴󠁧󠁢󠁳󠁣󠁴󠁿\r\n🍕\r\n:D\r\n")));
        const auto loaded = seen();
        for (int scale : {1, 2}) {
            const QString png = dir.filePath(QStringLiteral("saved%1.png").arg(scale));
            QVERIFY(renderComposition(w->editor(), scale, Qt::white).save(png));
            // The palette alone cannot make the emoji again.
            every->setChecked(false);
            w->editor().clearAll();
            w->makeMosaicFrom(png);
            QVERIFY(test::acceptMosaicPreview(*w));
            QVERIFY(seen() != loaded);
            every->setChecked(true);
            w->editor().clearAll();
            w->makeMosaicFrom(png);
            QVERIFY(test::acceptMosaicPreview(*w));
            QVERIFY2(seen() == loaded, qPrintable(QString::fromStdString(w->editor().outputText()).left(60)));
        }
        QVERIFY(warnings.texts.empty());

        // The choice is kept for the next session.
        w = std::make_unique<frmMAIN>(test::realPalette(), &warnings);
        QVERIFY(w->everyEmoji());
        test::actionIn(w->gridMenu(), QStringLiteral("actEveryEmoji"))->setChecked(false);
        w = std::make_unique<frmMAIN>(test::realPalette(), &warnings);
        QVERIFY(!w->everyEmoji());
    }

    void textBoxesDrawEmojiWhole()
    {
        // Joined with a skin tone, a text-default emoji with U+FE0F, a family,
        // a flag, a keycap: each one picture in the output box and in Current:.
        // (Noto draws the family in greys.)
        for (const auto& [code, colourful] : {std::pair{"🧛🏿‍♂️", true}, std::pair{"▶️", true}, std::pair{"👨‍👩‍👧", false},
                                              std::pair{"🇩🇪", true}, std::pair{"#️⃣", true}}) {
            const QString text = QString::fromUtf8(code);
            w->txtCURRENT->setText(text);
            w->editor().clearAll();
            w->editor().paintCell(0);
            QVERIFY(w->outputBoxText().startsWith(text + QStringLiteral(":)")));
            OutputBox* box = w->txtOUT;
            const QImage shown = box->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QTextBlock first = box->document()->begin();
            QAbstractTextDocumentLayout* layout = box->document()->documentLayout();
            const QRectF row(0, box->cursorRect(QTextCursor(first)).top(), box->viewport()->width(),
                             layout->blockBoundingRect(first).height());
            // The first code's ink: from the left to where ":)" begins.
            QTextLine line = first.layout()->lineAt(0);
            const int codeEnd = int(line.cursorToX(int(text.size())));
            const QRect area(0, int(row.top()), codeEnd, int(row.height()));
            const int width = onePictureWidth(text, box->document()->defaultFont());
            QVERIFY2(width > 4, code);
            const QRect drawn = ink(shown, area);
            QVERIFY2(qAbs(drawn.width() - width) <= 1, qPrintable(QStringLiteral("%1: %2 drawn, %3 as one picture")
                                                                     .arg(text).arg(drawn.width()).arg(width)));
            // In colour, and the rows still lined up: every row as tall as a row of codes.
            int coloured = 0;
            for (int y = drawn.top(); y <= drawn.bottom(); ++y)
                for (int x = drawn.left(); x <= drawn.right(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    coloured += c.hsvSaturation() > 100 && c.value() > 60;
                }
            QVERIFY2(coloured > 5 || !colourful, code);
            for (QTextBlock b = first.next(); b.isValid(); b = b.next())
                QCOMPARE(layout->blockBoundingRect(b).height(), row.height());
        }
        // The Current: box: the vampire one picture too, and typing after it still types.
        QLineEdit* current = w->txtCURRENT;
        current->setText(QStringLiteral("🧛🏿‍♂️"));
        const QImage shown = current->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect drawn = ink(shown, shown.rect().adjusted(2, 2, -2, -2));
        const int width = onePictureWidth(current->text(), current->font());
        QVERIFY2(qAbs(drawn.width() - width) <= 2, qPrintable(QStringLiteral("%1 drawn, %2 as one picture").arg(drawn.width()).arg(width)));
        current->setFocus();
        current->end(false);
        QTest::keyClicks(current, QStringLiteral("x"));
        QCOMPARE(current->text(), QStringLiteral("🧛🏿‍♂️x"));
        QCOMPARE(w->editor().currentCode(), std::string("🧛🏿‍♂️x"));
    }
    // Each cell's emoji drawn whole whatever stands beside it: a flag after
    // half a flag, flags of one country side by side, a family after a
    // joiner-ended code. Each cell's glyphs in the output box are those of
    // its code laid out alone.
    void eachCellsEmojiDrawnWhole_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("half a flag, then flags") << QStringList{"🇨", "🇨🇳", "🇫🇷", "🇨🇨"};
        QTest::newRow("one country twice") << QStringList{"🇨🇨", "🇨🇨", "x", "🇨🇨"};
        QTest::newRow("a joiner, then a family") << QStringList{"a\u200d", "👨‍👩‍👧", "🧛🏿‍♂️"};
    }
    void eachCellsEmojiDrawnWhole()
    {
        QFETCH(QStringList, codes);
        w->editor().clearAll();
        for (int i = 0; i < codes.size(); ++i) {
            w->txtCURRENT->setText(codes[i]);
            w->editor().paintCell(i);
        }
        OutputBox* box = w->txtOUT;
        const QFont base = box->document()->defaultFont();
        const QTextBlock first = box->document()->begin();
        box->document()->documentLayout()->blockBoundingRect(first); // laid out
        auto emojiGlyphs = [&](const QTextLine& line, int from, int length) {
            QList<quint32> glyphs;
            for (const QGlyphRun& run : line.glyphRuns(from, length))
                if (run.rawFont().familyName() != QRawFont::fromFont(base).familyName())
                    glyphs += run.glyphIndexes();
            return glyphs;
        };
        int at = 0;
        for (const QString& code : codes) {
            QTextLayout alone(code, base);
            alone.setFormats(emojiLayoutRanges(code, base));
            alone.beginLayout();
            alone.createLine();
            alone.endLayout();
            QCOMPARE(emojiGlyphs(first.layout()->lineAt(0), at, int(code.size())), emojiGlyphs(alone.lineAt(0), 0, int(code.size())));
            at += int(code.size());
        }
    }
};

QTEST_MAIN(TestEmojiFiles)
#include "test_emoji_files.moc"
