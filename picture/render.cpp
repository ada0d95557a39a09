#include "picture/render.h"

#include "picture/pictures.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <optional>

namespace tavolin {

namespace {

// A picture centred in its cell, as a saved picture shows it.
void drawInCell(QPainter& painter, const QRect& box, const QPixmap& pixmap)
{
    painter.drawPixmap(box.x() + (kPictureCell - pixmap.width()) / 2, box.y() + (kPictureCell - pixmap.height()) / 2,
                       pixmap);
}


// A cell shows a typed code in three short lines of 7-pixel text: at most
// a few dozen characters. The start of a longer code is all that is laid
// out and shaped, so that a grid of 8 KB codes draws about as fast as one of
// short codes.
constexpr int kShownCharacters = 48; // user-perceived characters
constexpr qsizetype kShownUnits = 192; // UTF-16 units, for one long character (a mark-laden letter)

// How far a character of a code advances the text, near enough to tell
// how much of a code fills a cell: an emoji (a picture the font decodes,
// whose measuring costs nearly what drawing does) as the font's height,
// about its width; any other character as the font measures it.
qreal advanceOf(QStringView character, const QFontMetricsF& metrics)
{
    const char32_t first = character.at(0).isHighSurrogate() && character.size() > 1
                               ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                               : character.at(0).unicode();
    if (first >= 0x1F000 || (first >= 0x2600 && first <= 0x27BF) || character.contains(QChar(0x200D)))
        return metrics.height();
    return metrics.horizontalAdvance(character.toString());
}

// The part of `code` a cell `width` pixels wide draws in `metrics`' font:
// all of a short code; of a long one, the start, four lines' width of it,
// which already fills the cell's three (text that overflows a cell shows its
// first lines, however much more follows).
QString shownPart(const std::string& code, const QFontMetricsF& metrics, qreal width)
{
    // Enough bytes for the shown units and a character beyond them, cut at a
    // character's start.
    size_t bytes = std::min(code.size(), size_t(kShownUnits) * 4 + 8);
    while (bytes < code.size() && (static_cast<unsigned char>(code[bytes]) & 0xC0) == 0x80)
        --bytes;
    const QString start = QString::fromUtf8(code.data(), qsizetype(bytes));
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, start);
    qsizetype end = 0;
    qreal advance = 0;
    for (int n = 0; n < kShownCharacters && advance <= 4 * width; ++n) {
        const qsizetype next = characters.toNextBoundary();
        if (next < 0 || next > kShownUnits)
            break;
        advance += advanceOf(QStringView(start).mid(end, next - end), metrics);
        end = next;
    }
    if (end == 0) { // one character longer than the units shown: its start
        end = std::min(start.size(), kShownUnits);
        if (end < start.size() && start.at(end).isLowSurrogate())
            --end;
    }
    return start.left(end);
}

} // namespace

QImage renderComposition(const Editor& editor, int scale, const QColor& background)
{
    const int columns = editor.columns();
    const int rows = editor.rows();
    QImage image(columns * kPictureCell, rows * kPictureCell, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(7);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font, &image);
    // On a dark background, the palette's pictures without their light square.
    std::optional<PalettePicturesOnDark> onDark;
    if (isDarkBackground(background))
        onDark.emplace(editor.palette());
    const auto shown = [&](const Picture& picture) { return pixmapOf(onDark ? (*onDark)(picture) : picture); };
    const QPixmap blank = shown(editor.palette().entry(kStartEntry).picture);
    for (int i = 0; i < editor.cellCount(); ++i) {
        const GridCell& cell = editor.cell(i);
        const QRect box((i % columns) * kPictureCell, (i / columns) * kPictureCell, kPictureCell, kPictureCell);
        QPixmap pixmap = shown(cell.picture);
        if (pixmap.isNull() && cell.code.empty())
            pixmap = blank;
        if (!pixmap.isNull()) {
            drawInCell(painter, box, pixmap);
        } else {
            painter.save();
            painter.setClipRect(box);
            painter.drawText(box, Qt::AlignCenter | Qt::TextWrapAnywhere, shownPart(cell.code, metrics, box.width()));
            painter.restore();
        }
    }
    painter.end();
    if (scale <= 1)
        return image;
    return image.scaled(image.width() * scale, image.height() * scale, Qt::IgnoreAspectRatio,
                        Qt::FastTransformation);
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(image) ? bytes : QByteArray();
}

} // namespace tavolin
