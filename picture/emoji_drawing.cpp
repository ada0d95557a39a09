#include "picture/emoji_drawing.h"

#include "picture/qt_text.h"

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
    const QString s = fromUtf8(text);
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

} // namespace tavolin
