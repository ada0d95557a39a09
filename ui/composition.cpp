/*
 * Turns the editor's grid into a picture and a picture into palette entries for the grid. Going
 * out, the cells are painted into one image, which can then be encoded as PNG. Coming in, a
 * picture is decoded, read as 32-bit pixels and matched against the mean colours of the palette
 * pictures. Those colours are kept by the mosaic maker, and the chosen entries become codes in a
 * step of their own.
 */
#include "ui/composition.h"

#include "ui/services.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace tavolin {

QImage renderComposition(const Editor& editor, int scale, const QColor& background)
{
    const int columns = GridLayout::columnsFor(editor.SizeMode());
    // The cell count is fixed, so the columns settle the rows: 12 columns give 10 rows and, at 22
    // pixels a cell, an image of 264 by 220.
    const int rows = kCellCount / columns;
    QImage image(columns * kPictureCell, rows * kPictureCell, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(7);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QPixmap blank = pixmapOf(editor.palette().entry(kStartEntry).picture);
    for (int i = 0; i < kCellCount; ++i) {
        const GridCell& cell = editor.cell(i);
        const QRect box((i % columns) * kPictureCell, (i / columns) * kPictureCell, kPictureCell, kPictureCell);
        QPixmap pixmap = pixmapOf(cell.picture);
        if (pixmap.isNull() && cell.code.empty())
            pixmap = blank;
        if (!pixmap.isNull()) {
            // Whole-number halves: a picture 19 pixels wide gets 1 pixel on its left and 2 on its
            // right.
            painter.drawPixmap(box.x() + (kPictureCell - pixmap.width()) / 2,
                               box.y() + (kPictureCell - pixmap.height()) / 2, pixmap);
        } else {
            painter.save();
            // Keeps a long code from running into the neighbouring cells. The restore below lifts
            // the clip again, or the cells after it would be cut to this box.
            painter.setClipRect(box);
            painter.drawText(box, Qt::AlignCenter | Qt::TextWrapAnywhere, QString::fromStdString(cell.code));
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
    // A failed write gives an empty array instead of the bytes written so far, so callers can tell
    // failure by emptiness.
    return writer.write(image) ? bytes : QByteArray();
}

// The view points into the image's own buffer, so the image must outlive it and stay unchanged
// meanwhile. A conversion replaces the caller's image.
PixelView pixelView(QImage& image)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    PixelView view;
    view.pixels = reinterpret_cast<const std::uint32_t*>(image.constBits());
    view.width = image.width();
    view.height = image.height();
    // Counted in pixels, not bytes: a line of 88 bytes is a stride of 22.
    view.stride = static_cast<size_t>(image.bytesPerLine()) / 4;
    view.hasAlpha = image.format() == QImage::Format_ARGB32;
    return view;
}

std::vector<Swatch> paletteSwatches(const Palette& palette, const QColor& background)
{
    std::vector<Swatch> swatches;
    for (const PaletteEntry& e : palette.entries()) {
        QImage picture = pixmapOf(e.picture).toImage();
        // Each swatch carries its entry's index, so leaving entries out does not shift the numbers
        // of the others.
        if (e.index == kBlankEntry || picture.isNull())
            continue;
        swatches.push_back({e.index, meanColour(pixelView(picture), background.rgb() & 0xFFFFFF)});
    }
    return swatches;
}

std::optional<QImage> readMosaicImage(const QString& path, Failure& failure)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Checked before decoding, so that an oversized picture does not take its memory first. The
    // product is 64 bits wide because 50000 by 50000 would overflow an int.
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxMosaicPixels) {
        failure = {kErrInvalidPicture, "Picture is larger than 100 megapixels (" + std::to_string(size.width()) +
                                           " by " + std::to_string(size.height()) + ")"};
        return std::nullopt;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        failure = {kErrInvalidPicture, std::string(errorDescription(kErrInvalidPicture)) + ": " +
                                           reader.errorString().toStdString()};
        return std::nullopt;
    }
    return image;
}

std::vector<int> MosaicMaker::fromImage(QImage& image, int columns, bool diffuse)
{
    // Later calls reuse these swatches without looking at the palette again.
    if (!m_swatches)
        m_swatches = paletteSwatches(m_palette, QColor::fromRgb(kPictureBackground));
    return makeMosaic(pixelView(image), columns, kCellCount / columns, *m_swatches, diffuse,
                      kPictureBackground & 0xFFFFFF);
}

std::optional<std::vector<int>> MosaicMaker::fromFile(const QString& path, int columns, bool diffuse,
                                                      Failure& failure)
{
    std::optional<QImage> image = readMosaicImage(path, failure);
    if (!image)
        return std::nullopt;
    return fromImage(*image, columns, diffuse);
}

std::vector<std::pair<int, std::string>> MosaicMaker::codesOf(const std::vector<int>& entries) const
{
    std::vector<std::pair<int, std::string>> codes;
    codes.reserve(entries.size());
    // The position in the list is the cell's number.
    for (size_t i = 0; i < entries.size(); ++i)
        codes.emplace_back(static_cast<int>(i), m_palette.entry(entries[i]).code);
    return codes;
}

} // namespace tavolin
