#include "ui/emoji/emoji_text.h"

#include "emoji/emoji_table.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace tavolin {

namespace {

const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");

// The emoji font (or its layout twin, `family`) at the largest size whose
// ascent and descent both stay within `base`'s, so lines keep their height.
QFont emojiFontFor(const QFont& base, const QString& family = kEmojiFamily)
{
    // Worked out once a font: rows are drawn again and again.
    static QHash<QString, QFont> made;
    const QString key = base.key() + QLatin1Char('/') + family;
    if (const auto at = made.constFind(key); at != made.constEnd())
        return *at;
    const QFontMetricsF room(base);
    QFont emoji(family);
    emoji.setStyleStrategy(QFont::NoFontMerging);
    qreal size = room.height();
    for (; size > 4; size -= 0.5) {
        emoji.setPixelSize(int(size));
        const QFontMetricsF m(emoji);
        if (m.ascent() <= room.ascent() + 0.5 && m.descent() <= room.descent() + 0.5)
            break;
    }
    made.insert(key, emoji);
    return emoji;
}

// The layout twin: a font made of the emoji font's own tables for characters,
// joins, widths and line metrics, with an outline table in which every glyph
// is empty in place of its pictures. Glyph numbers stay those of the emoji
// font, so each glyph laid out in the twin is drawn from that glyph's picture.
void putU16(QByteArray& bytes, qsizetype at, quint16 value)
{
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value & 0xFF);
}
void appendU16(QByteArray& bytes, quint16 value)
{
    bytes.append(char(value >> 8)).append(char(value & 0xFF));
}
void appendU32(QByteArray& bytes, quint32 value)
{
    appendU16(bytes, quint16(value >> 16));
    appendU16(bytes, quint16(value & 0xFFFF));
}
quint32 tableSum(const QByteArray& table)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = word << 8 | (i + k < table.size() ? quint8(table[i + k]) : 0);
        sum += word;
    }
    return sum;
}

// A name table naming the family `family`, Regular.
QByteArray nameTable(const QString& family)
{
    const std::array<std::pair<quint16, QString>, 4> names = {
        {{1, family}, {2, QStringLiteral("Regular")}, {4, family}, {6, QString(family).remove(QLatin1Char(' '))}}};
    QByteArray strings, table;
    appendU16(table, 0);
    appendU16(table, quint16(names.size()));
    appendU16(table, quint16(6 + 12 * names.size()));
    for (const auto& [id, text] : names) {
        QByteArray utf16;
        for (const QChar c : text)
            appendU16(utf16, c.unicode());
        for (const quint16 field : {quint16(3), quint16(1), quint16(0x409), id, quint16(utf16.size()), quint16(strings.size())})
            appendU16(table, field);
        strings += utf16;
    }
    return table + strings;
}

const QString kTwinFamily = QStringLiteral("Tavolin Emoji Layout");

// The twin's family, registered with the application's fonts; empty when it
// cannot be made (no emoji font, or one without the tables looked for).
QString twinFamily()
{
    static const QString family = [] {
        QFont emoji(kEmojiFamily);
        emoji.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont raw = QRawFont::fromFont(emoji);
        if (!raw.isValid() || raw.familyName() != kEmojiFamily)
            return QString();
        QByteArray maxp = raw.fontTable("maxp"), head = raw.fontTable("head"), hhea = raw.fontTable("hhea"),
                   os2 = raw.fontTable("OS/2");
        if (maxp.size() < 6 || head.size() < 54 || hhea.size() < 36 || raw.fontTable("cmap").isEmpty() ||
            raw.fontTable("hmtx").isEmpty())
            return QString();
        // Next to no height: a row takes the height of the box's own font,
        // and the pictures stand on the baseline as the emoji font's do.
        for (const qsizetype at : {4, 6, 8})
            putU16(hhea, at, at == 4 ? 1 : 0);
        if (os2.size() >= 78) {
            for (const qsizetype at : {68, 70, 72, 74, 76})
                putU16(os2, at, at == 68 || at == 74 ? 1 : 0);
        }
        const int glyphs = quint8(maxp[4]) << 8 | quint8(maxp[5]);
        putU16(head, 50, 0); // short offsets in loca
        std::memset(head.data() + 8, 0, 4); // no whole-file checksum
        QByteArray loca(2 * (glyphs + 1), '\0'); // every glyph empty
        std::vector<std::pair<QByteArray, QByteArray>> tables = {
            {"cmap", raw.fontTable("cmap")}, {"glyf", QByteArray(4, '\0')}, {"head", head},
            {"hhea", hhea}, {"hmtx", raw.fontTable("hmtx")}, {"loca", loca},
            {"maxp", maxp}, {"name", nameTable(kTwinFamily)}};
        if (!os2.isEmpty())
            tables.emplace_back("OS/2", os2);
        for (const char* tag : {"GDEF", "GPOS", "GSUB", "post"}) {
            if (QByteArray table = raw.fontTable(tag); !table.isEmpty())
                tables.emplace_back(tag, std::move(table));
        }
        std::sort(tables.begin(), tables.end());
        QByteArray font;
        appendU32(font, 0x00010000);
        const auto count = quint16(tables.size());
        quint16 power = 1, log = 0;
        while (power * 2 <= count)
            power *= 2, ++log;
        for (const quint16 field : {count, quint16(power * 16), log, quint16(count * 16 - power * 16)})
            appendU16(font, field);
        quint32 offset = quint32(12 + 16 * tables.size());
        for (const auto& [tag, table] : tables) {
            font += tag;
            appendU32(font, tableSum(table));
            appendU32(font, offset);
            appendU32(font, quint32(table.size()));
            offset += quint32((table.size() + 3) & ~3);
        }
        for (const auto& [tag, table] : tables)
            font += table + QByteArray((4 - table.size() % 4) % 4, '\0');
        const int id = QFontDatabase::addApplicationFontFromData(font);
        return id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(kTwinFamily) ? kTwinFamily : QString();
    }();
    return family;
}

// The twin at the emoji font's size for `base`, or the emoji font.
QFont layoutFontFor(const QFont& base)
{
    QFont font = emojiFontFor(base);
    if (const QString family = twinFamily(); !family.isEmpty())
        font.setFamily(family);
    return font;
}

bool isEmojiSequence(QStringView cluster)
{
    if (cluster.size() < 1 || cluster.front().unicode() < 0x80)
        return false; // letters, digits and codes; a keycap starts with one but goes on
    const std::string utf8 = cluster.toString().toStdString();
    const int e = findEmoji(utf8);
    if (e < 0)
        return false;
    // A text-default emoji typed without U+FE0F stays text.
    return cluster.contains(QChar(0xFE0F)) || emojiAt(e).text.find("\xEF\xB8\x8F") == std::string_view::npos;
}

bool isKeycap(QStringView cluster)
{
    return cluster.size() >= 2 && cluster.back().unicode() == 0x20E3 && findEmoji(cluster.toString().toStdString()) >= 0;
}

} // namespace

namespace {

// Whether each non-ASCII cluster is an emoji sequence: asked again and again
// of the same few sequences, row after row.
bool isEmojiCluster(QStringView cluster)
{
    static QHash<QString, bool> known;
    const QString key = cluster.toString();
    if (const auto at = known.constFind(key); at != known.constEnd())
        return *at;
    const bool emoji = isEmojiSequence(cluster) || isKeycap(cluster);
    if (known.size() > 4096)
        known.clear();
    known.insert(key, emoji);
    return emoji;
}

// Whether the emoji font could join what ends before `at` with what begins
// there into one glyph: a joiner, a selector, a skin tone, a tag, a mark or
// a keycap's ring after it, a joiner before it, or halves of flags on both
// sides.
bool mayJoinAt(const QString& text, qsizetype at)
{
    if (at <= 0 || at >= text.size())
        return false;
    const char32_t before = text[at - 1].isLowSurrogate() && at >= 2 ? QChar::surrogateToUcs4(text[at - 2], text[at - 1])
                                                                       : text[at - 1].unicode();
    const char32_t after = text[at].isHighSurrogate() && at + 1 < text.size() ? QChar::surrogateToUcs4(text[at], text[at + 1])
                                                                                : text[at].unicode();
    auto flagHalf = [](char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; };
    return before == 0x200D || after == 0x200D || (after >= 0xFE00 && after <= 0xFE0F) || after == 0x20E3 ||
           (after >= 0x1F3FB && after <= 0x1F3FF) || (after >= 0xE0020 && after <= 0xE007F) ||
           QChar::isMark(after) || (flagHalf(before) && flagHalf(after));
}

QList<QTextLayout::FormatRange> rangesIn(const QString& text, const QFont& font, const QList<int>& pieces = {})
{
    QList<QTextLayout::FormatRange> ranges;
    // Where a piece's emoji could join with its neighbour's, the two differ
    // in a property nothing draws, so that the layout shapes them apart;
    // elsewhere emoji side by side stay one run.
    QTextCharFormat formats[2];
    bool made = false;
    int piece = 0, side = 0, split = -1;
    auto add = [&](qsizetype start, qsizetype end) {
        if (!made) {
            for (int k : {0, 1}) {
                formats[k].setFont(font, QTextCharFormat::FontPropertiesAll);
                formats[k].setProperty(QTextFormat::UserProperty, k);
            }
            made = true;
        }
        if (piece != split && piece < pieces.size() && start == pieces[piece] && mayJoinAt(text, start))
            side ^= 1, split = piece;
        const QTextCharFormat& format = formats[side];
        if (!ranges.isEmpty() && ranges.back().start + ranges.back().length == start && ranges.back().format == format)
            ranges.back().length += int(end - start);
        else
            ranges.append({int(start), int(end - start), format});
    };
    // Two printable ASCII characters in a row are two clusters, neither an
    // emoji: only the stretches around other characters, each from the
    // ASCII character before it (a keycap's digit, a letter's marks), are
    // split into clusters, within one piece.
    const qsizetype size = text.size();
    qsizetype at = 0;
    auto pieceEnd = [&] { return piece + 1 < pieces.size() ? qsizetype(pieces[piece + 1]) : size; };
    while (at < size) {
        while (pieceEnd() <= at)
            ++piece;
        const qsizetype end = pieceEnd();
        while (at < end && text[at].unicode() < 0x80)
            ++at;
        if (at == end)
            continue;
        const qsizetype pieceStart = piece < pieces.size() ? pieces[piece] : 0;
        const qsizetype from = at > pieceStart ? at - 1 : at;
        while (at < end && text[at].unicode() >= 0x80)
            ++at;
        const QString stretch = text.sliced(from, at - from);
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, stretch);
        qsizetype start = 0;
        for (qsizetype next = clusters.toNextBoundary(); next > 0; next = clusters.toNextBoundary()) {
            const QStringView cluster = QStringView(stretch).sliced(start, next - start);
            if (cluster.size() > 1 || cluster.front().unicode() >= 0x80) {
                if (isEmojiCluster(cluster))
                    add(from + start, from + next);
            }
            start = next;
        }
    }
    return ranges;
}

// An emoji glyph drawn as the emoji font draws it at a size, and where its
// picture stands from the glyph's origin on the baseline.
struct GlyphPicture {
    QPixmap pixmap;
    QPointF offset;
};

const GlyphPicture& emojiGlyphPicture(quint32 glyph, qreal pixelSize, qreal ratio)
{
    static QHash<quint64, GlyphPicture> made;
    const quint64 key = quint64(glyph) | quint64(qRound(pixelSize * 8) & 0xFFFF) << 32 | quint64(qRound(ratio * 8) & 0xFFFF) << 48;
    if (const auto at = made.constFind(key); at != made.constEnd())
        return *at;
    if (made.size() > 8192) // many sizes of many emoji: start again
        made.clear();
    QFont emoji(kEmojiFamily);
    emoji.setStyleStrategy(QFont::NoFontMerging);
    emoji.setPixelSize(std::max(1, qRound(pixelSize)));
    const QRawFont real = QRawFont::fromFont(emoji);
    GlyphPicture picture;
    const QList<QPointF> advances = real.isValid() ? real.advancesForGlyphIndexes({glyph}) : QList<QPointF>();
    const QSizeF size(advances.isEmpty() ? 0 : advances[0].x(), real.ascent() + real.descent());
    if (size.width() > 0 && size.height() > 0) {
        picture.pixmap = QPixmap((size * ratio).toSize() + QSize(1, 1));
        picture.pixmap.setDevicePixelRatio(ratio);
        picture.pixmap.fill(Qt::transparent);
        QGlyphRun one;
        one.setRawFont(real);
        one.setGlyphIndexes({glyph});
        one.setPositions({QPointF(0, real.ascent())});
        QPainter painter(&picture.pixmap);
        painter.drawGlyphRun(QPointF(0, 0), one);
        picture.offset = QPointF(0, -real.ascent());
    }
    return *made.insert(key, std::move(picture));
}

} // namespace

QList<QTextLayout::FormatRange> emojiRanges(const QString& text, const QFont& base)
{
    return rangesIn(text, emojiFontFor(base));
}

QList<QTextLayout::FormatRange> emojiLayoutRanges(const QString& text, const QFont& base, const QList<int>& pieces)
{
    return rangesIn(text, layoutFontFor(base), pieces);
}

void drawEmojiGlyphs(QPainter& painter, const QTextLine& line, QPointF origin, const QRectF& clip)
{
    const QString family = twinFamily();
    if (family.isEmpty() || !line.isValid())
        return;
    // Only the characters within the clip, give or take a cluster.
    const int first = std::max(line.textStart(), line.xToCursor(clip.left() - origin.x()) - 16);
    const int last = std::min(line.textStart() + line.textLength(), line.xToCursor(clip.right() - origin.x()) + 16);
    if (last <= first)
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    for (const QGlyphRun& run : line.glyphRuns(first, last - first)) {
        const QRawFont twin = run.rawFont();
        if (twin.familyName() != family)
            continue;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const GlyphPicture& picture = emojiGlyphPicture(glyphs[i], twin.pixelSize(), ratio);
            if (picture.pixmap.isNull())
                continue;
            const QRectF where(origin + positions[i] + picture.offset, picture.pixmap.deviceIndependentSize());
            if (where.intersects(clip))
                painter.drawPixmap(where.topLeft(), picture.pixmap);
        }
    }
}

void layOutEmojiWhole(QTextDocument* document, std::function<QList<int>(const QTextBlock&)> piecesOf)
{
    QObject::connect(document, &QTextDocument::contentsChange, document, [document, piecesOf](int from, int, int added) {
        const QFont base = document->defaultFont();
        const QTextBlock last = document->findBlock(from + added);
        for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
            const QString text = block.text();
            // Rows of ASCII alone (emoticons, typed text) hold no emoji.
            const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
            QList<QTextLayout::FormatRange> formats;
            if (!ascii)
                formats = emojiLayoutRanges(text, base, piecesOf ? piecesOf(block) : QList<int>());
            // Setting a row's formats marks the whole row changed, which the
            // plain-text layout takes for a change reaching the next row: it
            // then repaints the whole box. Rows whose formats stay (all rows
            // of ASCII alone, and most rows of emoji) keep the change to the
            // characters edited, and only their row is laid out and drawn.
            if (block.layout()->formats() != formats)
                block.layout()->setFormats(formats);
            if (block == last)
                break;
        }
    });
}

void drawEmojiWhole(QLineEdit* box)
{
    // A line edit takes formats only as an input method's; an event with no
    // text of its own changes nothing else. It is sent only while there are
    // emoji to draw or formats to take away, so text composed through an
    // input method is left alone.
    auto formatted = std::make_shared<bool>(false);
    auto apply = [box, formatted] {
        QList<QInputMethodEvent::Attribute> attributes;
        const int cursor = box->cursorPosition();
        for (const QTextLayout::FormatRange& r : emojiRanges(box->text(), box->font()))
            attributes.append({QInputMethodEvent::TextFormat, r.start - cursor, r.length, r.format});
        if (attributes.isEmpty() && !*formatted)
            return;
        *formatted = !attributes.isEmpty();
        QInputMethodEvent event(QString(), attributes);
        QCoreApplication::sendEvent(box, &event);
    };
    QObject::connect(box, &QLineEdit::textChanged, box, apply);
    QObject::connect(box, &QLineEdit::cursorPositionChanged, box, apply);
    apply();
}

} // namespace tavolin
