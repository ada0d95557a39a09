/*
 * Turns pictures into the swatches a mosaic is matched against. Each picture is painted centred on
 * a background-filled cell, the cell is read through a PixelView, and the spread is measured
 * apart, from the picture without its background. The pixmap and image overloads share one
 * template, and paletteSwatches runs it over a whole palette.
 */
#include "picture/swatches.h"

#include "emoji/emoji_kinds.h"
#include "emoji/emoji_table.h"
#include "picture/pictures.h"
#include "picture/render.h"

#include <QPainter>

#include <type_traits>

namespace tavolin {

// The view holds a bare pointer into `image`, so the image must outlive it and stay unchanged
// meanwhile. Converting replaces the caller's own image, which is why it comes by reference.
PixelView pixelView(QImage& image)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    PixelView view;
    view.pixels = reinterpret_cast<const std::uint32_t*>(image.constBits());
    view.width = image.width();
    view.height = image.height();
    // Counted in pixels, not bytes: a line of 88 bytes gives a stride of 22.
    view.stride = static_cast<size_t>(image.bytesPerLine()) / 4;
    view.hasAlpha = image.format() == QImage::Format_ARGB32;
    return view;
}

namespace {

// The cell as a saved picture draws it: what a mosaic of a saved picture
// finds again, and what a chat shows.
template <typename Picture>
Swatch swatchOfCell(int entry, const Picture& picture, const QColor& background, bool spread = true)
{
    QImage cell(kPictureCell, kPictureCell, QImage::Format_RGB32);
    cell.fill(background);
    QPainter painter(&cell);
    // A 16 by 16 picture lands at (3, 3); a 17-pixel width leaves 2 pixels on the left and 3 on
    // the right.
    const QPoint at((kPictureCell - picture.width()) / 2, (kPictureCell - picture.height()) / 2);
    if constexpr (std::is_same_v<Picture, QImage>)
        painter.drawImage(at, picture);
    else
        painter.drawPixmap(at, picture);
    painter.end();
    if (!spread)
        return hashedSwatchOf(entry, pixelView(cell), background.rgb() & 0xFFFFFF);
    Swatch swatch = swatchOf(entry, pixelView(cell), background.rgb() & 0xFFFFFF);
    // The picture's own detail, at the size it takes in its cell, without
    // the background.
    if constexpr (std::is_same_v<Picture, QImage>) {
        // Already in a layout pixelView takes as it is, so no copy is painted.
        if (picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_RGB32) {
            QImage same = picture; // shares the pixels
            swatch.spread = spreadOf(pixelView(same));
            return swatch;
        }
    }
    QImage alone(picture.width(), picture.height(), QImage::Format_ARGB32);
    alone.fill(Qt::transparent);
    QPainter own(&alone);
    // Source writes the picture's pixels with their alpha instead of blending them.
    own.setCompositionMode(QPainter::CompositionMode_Source);
    if constexpr (std::is_same_v<Picture, QImage>)
        own.drawImage(0, 0, picture);
    else
        own.drawPixmap(0, 0, picture);
    own.end();
    swatch.spread = spreadOf(pixelView(alone));
    return swatch;
}

} // namespace

Swatch swatchOfPicture(int entry, const QPixmap& picture, const QColor& background)
{
    return swatchOfCell(entry, picture, background);
}

Swatch swatchOfPicture(int entry, const QImage& picture, const QColor& background)
{
    return swatchOfCell(entry, picture, background);
}

Swatch swatchOfPictureCell(int entry, const QImage& picture, const QColor& background)
{
    return swatchOfCell(entry, picture, background, false);
}

std::vector<Swatch> paletteSwatches(const Palette& palette, const QColor& background)
{
    std::vector<Swatch> swatches;
    for (const PaletteEntry& e : palette.entries()) {
        const QPixmap pixmap = pixmapOf(e.picture);
        if (e.index == kBlankEntry || pixmap.isNull())
            continue;
        swatches.push_back(swatchOfPicture(e.index, pixmap, background));
        // Set here because swatchOfPicture is given only the entry's number, not its emoji.
        swatches.back().kinds = emojiKinds(findEmoji(e.emoji));
    }
    return swatches;
}

} // namespace tavolin
