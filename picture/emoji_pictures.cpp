#include "picture/emoji_pictures.h"

#include "emoji/emoji_table.h"
#include "picture/parallel.h"
#include "picture/pictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

namespace tavolin {

namespace {

// The pixel size of the font's colour bitmaps.
constexpr int kStrikeSize = 109;

} // namespace

// The font at twice the picture's size: Qt scales the colour bitmaps down
// smoothly as it loads them, and caches them at that size (at the strike's
// size every emoji drawn would keep 70 kB in the glyph cache).
QFont emojiFont(int side)
{
    QFont f(QStringLiteral("Noto Color Emoji"));
    f.setPixelSize(std::min(kStrikeSize, 2 * side));
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QImage drawEmoji(std::string_view text, int side)
{
    return drawEmoji(text, side, emojiFont(side));
}

QImage drawEmoji(std::string_view text, int side, const QFont& font)
{
    if (!QGuiApplication::instance() || side <= 0)
        return {};
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QFontMetrics metrics(font);
    // The emoji's own box, as the font lays it out: small emoji stay small.
    const QSize box(std::max(1, metrics.horizontalAdvance(s)), std::max(1, metrics.height()));
    QImage large(box, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    {
        QPainter painter(&large);
        painter.setFont(font);
        painter.drawText(QRect(QPoint(0, 0), box), Qt::AlignCenter, s);
    }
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
    const Picture& slot = m_pictures[static_cast<size_t>(index)];
    return slot ? slot : keep(index, drawEmoji(emojiAt(index).text, kEmojiPictureSide));
}

Picture EmojiPictures::keep(int index, const QImage& image) const
{
    if (image.isNull())
        return nullptr;
    ++m_drawn;
    const std::string_view text = emojiAt(index).text;
    // Pixmaps belong to the thread of the application: made here.
    return m_pictures[static_cast<size_t>(index)] = std::make_shared<const QtImage>(
               QPixmap::fromImage(image), [text] { return drawEmoji(text, 2 * kEmojiPictureSide); });
}

void EmojiPictures::prepare(const std::vector<int>& indices) const
{
    std::vector<int> missing;
    for (int i : indices)
        if (i >= 0 && i < emojiCount() && !m_pictures[static_cast<size_t>(i)])
            missing.push_back(i);
    std::vector<QImage> drawn(missing.size());
    onAllProcessors(missing.size(), 8, [&](size_t k) { drawn[k] = drawEmoji(emojiAt(missing[k]).text, kEmojiPictureSide); });
    for (size_t k = 0; k < missing.size(); ++k)
        if (!m_pictures[static_cast<size_t>(missing[k])])
            keep(missing[k], drawn[k]);
}

Picture EmojiPictures::pictureOf(std::string_view code) const
{
    return picture(findEmoji(code));
}

} // namespace tavolin
