/*
 * Draws emoji from the colour font into square images and keeps one picture for each table index.
 * A code is first looked up as an index, and the picture for that index is drawn on its first
 * request and handed out again from then on. The drawing function uses none of the kept pictures,
 * so other code can call it directly.
 */
#include "ui/emoji_pictures.h"

#include "emoji/emoji_table.h"
#include "ui/services.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

namespace tavolin {

namespace {

// The pixel size of the font's colour bitmaps: drawn at it, they are copied
// rather than scaled twice.
constexpr int kStrikeSize = 109;

const QFont& emojiFont()
{
    static const QFont font = [] {
        QFont f(QStringLiteral("Noto Color Emoji"));
        f.setPixelSize(kStrikeSize);
        f.setStyleStrategy(QFont::NoFontMerging);
        return f;
    }();
    return font;
}

} // namespace

QImage drawEmoji(std::string_view text, int side)
{
    if (!QGuiApplication::instance() || side <= 0)
        return {};
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QFontMetrics metrics(emojiFont());
    // The emoji's own box, as the font lays it out: small emoji stay small.
    const QSize box(std::max(1, metrics.horizontalAdvance(s)), std::max(1, metrics.height()));
    QImage large(box, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    {
        QPainter painter(&large);
        painter.setFont(emojiFont());
        painter.drawText(QRect(QPoint(0, 0), box), Qt::AlignCenter, s);
    }
    // The picture keeps its proportions and is centred: a 120 by 100 box at side 24 becomes 24 by
    // 20, set 2 pixels down.
    const QImage scaled = large.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    painter.end();
    return picture.convertToFormat(QImage::Format_ARGB32);
}

EmojiPictures::EmojiPictures() : m_pictures(static_cast<size_t>(emojiCount())) {}

Picture EmojiPictures::picture(int index) const
{
    if (index < 0 || index >= emojiCount())
        return nullptr;
    Picture& slot = m_pictures[static_cast<size_t>(index)];
    if (!slot) {
        const std::string_view text = emojiAt(index).text;
        const QImage image = drawEmoji(text, kEmojiPictureSide);
        // The slot stays empty after a failed drawing, so the next request tries again.
        if (image.isNull())
            return nullptr;
        ++m_drawn;
        // The callback for the double-size drawing copies the view, not its characters, so the
        // table's text must outlive the picture.
        slot = std::make_shared<const QtImage>(QPixmap::fromImage(image), [text] {
            return drawEmoji(text, 2 * kEmojiPictureSide);
        });
    }
    return slot;
}

Picture EmojiPictures::pictureOf(std::string_view code) const
{
    return picture(findEmoji(code));
}

} // namespace tavolin
