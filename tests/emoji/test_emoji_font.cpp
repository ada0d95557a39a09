// The emoji table against the font, shaped by Qt as the window draws text:
// every fully-qualified emoji of Unicode's list that the font draws as one
// picture is in the table, and nothing else is.

#include "emoji/emoji_table.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>
#include <QTest>

namespace tavolin {

// Checks the emoji table and the installed colour font against each other in both directions. The
// single test reads the emoji list line by line, rebuilds each sequence from its hex code points,
// lays it out with the font and looks it up in the table. Sequences the font lacks must be absent
// from the table; drawn ones must be present, and together they must account for every entry.
class TestEmojiFont : public QObject {
    Q_OBJECT
private slots:
    void tableIsWhatTheFontDraws();
};

namespace {

// Whether the font draws `text` as one glyph of its own.
bool drawnAsOne(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        // A run from a substitute font doesn't count as drawn, and glyph 0 below is the font's
        // missing-character glyph.
        if (run.rawFont().familyName() != font.family())
            return false;
        for (quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0)
                return false;
            ++glyphs;
        }
    }
    // A joined sequence the font doesn't know falls apart into several glyphs, and empty text
    // gives none.
    return glyphs == 1;
}

} // namespace

void TestEmojiFont::tableIsWhatTheFontDraws()
{
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")));
    QFont font(QStringLiteral("Noto Color Emoji"));
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setPixelSize(32);

    QFile list(QStringLiteral(TAVOLIN_EMOJI_TEST));
    QVERIFY2(list.open(QIODevice::ReadOnly | QIODevice::Text), TAVOLIN_EMOJI_TEST);
    int qualified = 0;
    QStringList lacking, missing;
    QSet<int> seen;
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine());
        if (line.startsWith(QLatin1Char('#')) || !line.contains(QLatin1String("; fully-qualified")))
            continue;
        QString text;
        // "1F44D 1F3FD ; ..." yields two code points, each a surrogate pair in the QString.
        for (const QString& cp : line.section(QLatin1Char(';'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            text += QString::fromUcs4(std::u32string(1, char32_t(cp.toUInt(nullptr, 16))).c_str(), 1);
        ++qualified;
        const int index = findEmoji(text.toStdString());
        if (!drawnAsOne(text, font)) {
            lacking << text;
            QVERIFY2(index < 0, qPrintable(text + QStringLiteral(" is in the table but not drawn")));
            continue;
        }
        // findEmoji ignores variation selectors, so the text is compared too: the entry must hold
        // the fully-qualified form.
        if (index < 0 || emojiAt(index).text != text.toStdString())
            missing << text;
        else
            seen.insert(index);
    }
    QVERIFY(qualified > 3000);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("drawn but not in the table: ") + missing.join(' ')));
    // The set holds distinct indices, so equal sizes leave no table entry unmatched by the list.
    QCOMPARE(seen.size(), emojiCount());
    qInfo("%d fully-qualified emoji, %d in the table; the font lacks %lld: %s", qualified, emojiCount(),
          qsizetype(lacking.size()), qPrintable(lacking.join(' ')));
}

} // namespace tavolin

QTEST_MAIN(tavolin::TestEmojiFont)
#include "test_emoji_font.moc"
