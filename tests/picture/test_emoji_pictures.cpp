#include "emoji/emoji_table.h"
#include "picture/emoji_pictures.h"
#include "picture/emoji_sheets.h"
#include "picture/pictures.h"

#include <QGuiApplication>
#include <QTest>

namespace tavolin {

class TestEmojiPictures : public QObject {
    Q_OBJECT
private slots:
    void drawnWhenFirstAskedAndShared();
    void sizesAndPlace();
    void codes();
    void compiledInAsTheFontDrawsThem();
};

namespace {

// The box around a picture's opaque pixels.
QRect ink(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

void TestEmojiPictures::drawnWhenFirstAskedAndShared()
{
    EmojiPictures pictures;
    QCOMPARE(pictures.drawnCount(), 0);
    QCOMPARE(pictures.unpackedSheets(), 0);
    const int unicorn = findEmoji("🦄");
    const Picture first = pictures.picture(unicorn);
    QVERIFY(first);
    QCOMPARE(pictures.picture(unicorn), first);
    QCOMPARE(pictures.drawnCount(), 1);
    QCOMPARE(pictures.unpackedSheets(), 1);
    // A view's many at once: each sheet unpacked once, the kept one not again.
    std::vector<int> view{unicorn};
    for (int i = 0; i < 2 * kEmojiSheetSize; ++i)
        view.push_back(i);
    pictures.prepare(view);
    QCOMPARE(pictures.drawnCount(), 2 * kEmojiSheetSize + (unicorn >= 2 * kEmojiSheetSize ? 1 : 0));
    QCOMPARE(pictures.unpackedSheets(), unicorn >= 2 * kEmojiSheetSize ? 3 : 2);
    QCOMPARE(pictures.picture(unicorn), first);
    QVERIFY(!pictures.picture(-1));
    QVERIFY(!pictures.picture(emojiCount()));
}

void TestEmojiPictures::sizesAndPlace()
{
    EmojiPictures pictures;
    const Picture unicorn = pictures.pictureOf("🦄");
    const QPixmap one = pixmapOf(unicorn);
    QCOMPARE(one.size(), QSize(kEmojiPictureSide, kEmojiPictureSide));
    const QImage image = one.toImage();
    // Drawn in colour, and centred: the ink's middle is the square's.
    const QRect box = ink(image);
    QVERIFY(box.width() >= 15 && box.height() >= 15);
    QVERIFY(qAbs(box.center().x() - 9) <= 1 && qAbs(box.center().y() - 9) <= 1);
    const QColor middle = image.pixelColor(9, 9);
    QVERIFY(middle.saturation() > 0 || middle.value() < 250);
    // Dense screens get it drawn at twice the size, not doubled pixels.
    const auto* qt = dynamic_cast<const QtImage*>(unicorn.get());
    QVERIFY(qt);
    const QPixmap two = qt->pixmapFor(2.0);
    QCOMPARE(two.size(), QSize(2 * kEmojiPictureSide, 2 * kEmojiPictureSide));
    QCOMPARE(two.devicePixelRatio(), 2.0);
    QVERIFY(two.toImage() != one.toImage().scaled(two.size()));
    // Small emoji stay small: each is fitted as the font lays it out.
    const QRect small = ink(drawEmoji("▪️", kEmojiPictureSide));
    const QRect large = ink(drawEmoji("⬛", kEmojiPictureSide));
    QVERIFY2(small.width() * 2 <= large.width(), qPrintable(QStringLiteral("%1 against %2").arg(small.width()).arg(large.width())));
}

void TestEmojiPictures::codes()
{
    EmojiPictures pictures;
    const Picture heart = pictures.picture(findEmoji("❤️"));
    QVERIFY(heart);
    QCOMPARE(pictures.pictureOf("❤"), heart);
    for (const char* code : {"", ":)", "(Y)", "🦄🦄", "🦄 ", "x"})
        QVERIFY2(!pictures.pictureOf(code), code);
}

// The pictures compiled in are those the font draws here, every one of
// them: a sheet out of step with the table or the font shows here.
void TestEmojiPictures::compiledInAsTheFontDrawsThem()
{
    int seen = 0;
    for (int sheet = 0; sheet < emojiSheetCount(); ++sheet) {
        const std::vector<QImage> pictures = emojiSheet(sheet);
        QCOMPARE(int(pictures.size()), std::min(kEmojiSheetSize, emojiCount() - seen));
        for (const QImage& picture : pictures) {
            const QImage drawn = drawEmoji(emojiAt(seen).text, kEmojiPictureSide);
            QVERIFY2(picture == drawn, emojiAt(seen).name.data());
            QCOMPARE(picture.format(), drawn.format());
            ++seen;
        }
    }
    QCOMPARE(seen, emojiCount());
    QVERIFY(emojiSheet(-1).empty());
    QVERIFY(emojiSheet(emojiSheetCount()).empty());
}

} // namespace tavolin

QTEST_MAIN(tavolin::TestEmojiPictures)
#include "test_emoji_pictures.moc"
