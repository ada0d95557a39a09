#include "picture/render.h"

#include "picture/pictures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace tavolin {

namespace {

// A picture centred in its cell, as a saved picture shows it.
void drawInCell(QPainter& painter, const QRect& box, const QPixmap& pixmap)
{
    painter.drawPixmap(box.x() + (kPictureCell - pixmap.width()) / 2, box.y() + (kPictureCell - pixmap.height()) / 2,
                       pixmap);
}

} // namespace

QImage renderComposition(const Editor& editor, int scale, const QColor& background)
{
    const int columns = GridLayout::columnsFor(editor.SizeMode());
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
            drawInCell(painter, box, pixmap);
        } else {
            painter.save();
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
    return writer.write(image) ? bytes : QByteArray();
}

} // namespace tavolin
