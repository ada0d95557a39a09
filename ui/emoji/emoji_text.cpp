#include "ui/emoji/emoji_text.h"

#include "emoji/emoji_table.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <memory>

namespace tavolin {

namespace {

const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");

// The emoji font at the largest size whose ascent and descent both stay
// within `base`'s, so lines keep their height.
QFont emojiFontFor(const QFont& base)
{
    // Worked out once a font: rows are drawn again and again.
    static QHash<QString, QFont> made;
    const QString key = base.key();
    if (const auto at = made.constFind(key); at != made.constEnd())
        return *at;
    const QFontMetricsF room(base);
    QFont emoji(kEmojiFamily);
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

QList<QTextLayout::FormatRange> emojiRanges(const QString& text, const QFont& base)
{
    QList<QTextLayout::FormatRange> ranges;
    QTextCharFormat format;
    bool made = false;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end > 0; end = clusters.toNextBoundary()) {
        const QStringView cluster = QStringView(text).sliced(start, end - start);
        if (isEmojiSequence(cluster) || isKeycap(cluster)) {
            if (!made) {
                format.setFont(emojiFontFor(base), QTextCharFormat::FontPropertiesAll);
                made = true;
            }
            if (!ranges.isEmpty() && ranges.back().start + ranges.back().length == start)
                ranges.back().length += int(end - start);
            else
                ranges.append({int(start), int(end - start), format});
        }
        start = end;
    }
    return ranges;
}

void EmojiHighlighter::highlightBlock(const QString& text)
{
    const QFont base = document() ? document()->defaultFont() : QFont();
    for (const QTextLayout::FormatRange& r : emojiRanges(text, base))
        setFormat(r.start, r.length, r.format);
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
