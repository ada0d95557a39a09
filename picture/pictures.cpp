/*
 * Turns the program's compiled-in bitmaps into shared picture objects and serves them at the size
 * a screen or zoomed view asks for. Loading decodes just the ordinary size; the double size is
 * decoded or drawn on first request and then kept in the object. Zoomed views scale from whichever
 * of these sources fits. For dark backgrounds, a second set of pictures wraps the palette's,
 * cleared of their light surround, and reaches back to the originals for its double size.
 */
#include "picture/pictures.h"

#include "picture/dib.h"

#include <QFile>
#include <QImage>

namespace tavolin {

QPixmap pixmapOf(const Picture& picture)
{
    if (const auto* image = dynamic_cast<const QtImage*>(picture.get()))
        return image->pixmap();
    return {};
}

const QPixmap& QtImage::pixmapFor(qreal ratio) const
{
    if (ratio < 1.5 || (m_hiDpiPath.isEmpty() && !m_draw))
        return m_pixmap;
    // Set even when the result is null, so a failed decode or drawing is not tried again on later
    // calls.
    if (!m_hiDpi) {
        // A missing or broken double-size picture leaves the ordinary one.
        QPixmap hiDpi =
            QPixmap::fromImage(m_draw ? m_draw(2 * m_pixmap.width()) : decodeBmp(readResource(m_hiDpiPath)));
        if (!hiDpi.isNull())
            hiDpi.setDevicePixelRatio(2);
        m_hiDpi = hiDpi;
    }
    return m_hiDpi->isNull() ? m_pixmap : *m_hiDpi;
}

QPixmap QtImage::pixmapAt(qreal factor) const
{
    if (m_pixmap.isNull() || factor <= 0)
        return m_pixmap;
    // A picture 40 pixels wide at factor 1.25 becomes 50; a tiny factor still leaves one pixel
    // each way.
    const QSize size(qMax(1, qRound(m_pixmap.width() * factor)), qMax(1, qRound(m_pixmap.height() * factor)));
    if (size == m_pixmap.size())
        return m_pixmap;
    QImage source;
    // Up to factor 2 the kept double-size picture serves, which saves drawing anew for each size.
    if (m_draw && factor > 2)
        source = m_draw(size.width());
    if (source.isNull() && factor > 1) {
        const QPixmap& hiDpi = pixmapFor(2);
        // pixmapFor returns m_pixmap itself when there is no larger picture, so the address tells
        // the two apart.
        if (&hiDpi != &m_pixmap)
            source = hiDpi.toImage();
    }
    if (source.isNull())
        source = m_pixmap.toImage();
    // The double-size picture carries a ratio of 2, which would make the result show at half its
    // intended size.
    source.setDevicePixelRatio(1);
    if (source.size() != size)
        source = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(source);
}

QImage withoutOuterBackground(const QImage& image)
{
    if (image.isNull())
        return image;
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb outer = out.pixel(0, 0);
    if (qAlpha(outer) < 255 || qRed(outer) < 224 || qGreen(outer) < 224 || qBlue(outer) < 224)
        return image;
    const int w = out.width(), h = out.height();
    std::vector<QPoint> todo;
    const auto reach = [&](int x, int y) {
        // A cleared pixel no longer equals the opaque `outer`, so each is queued at most once and
        // the fill ends.
        if (x >= 0 && y >= 0 && x < w && y < h && out.pixel(x, y) == outer) {
            out.setPixel(x, y, qRgba(0, 0, 0, 0));
            todo.emplace_back(x, y);
        }
    };
    // Starting from all four edges leaves light areas enclosed by the drawing, which the fill
    // cannot reach, as they are.
    for (int x = 0; x < w; ++x) {
        reach(x, 0);
        reach(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        reach(0, y);
        reach(w - 1, y);
    }
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        reach(p.x() + 1, p.y());
        reach(p.x() - 1, p.y());
        reach(p.x(), p.y() + 1);
        reach(p.x(), p.y() - 1);
    }
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

PalettePicturesOnDark::PalettePicturesOnDark(const Palette& palette)
{
    for (const PaletteEntry& e : palette.entries()) {
        const auto* image = dynamic_cast<const QtImage*>(e.picture.get());
        if (!image || m_dark.contains(image))
            continue;
        const int own = image->pixmap().width();
        const QPixmap cleared = QPixmap::fromImage(withoutOuterBackground(image->pixmap().toImage()));
        // The double size, when asked for, from the double-size picture.
        auto source = e.picture;
        // The function holds `source`, which keeps the original alive and so its address valid as
        // the map's key.
        m_dark.emplace(image, std::make_shared<const QtImage>(cleared, [source, own](int side) {
                           const auto* from = static_cast<const QtImage*>(source.get());
                           // With `own` 40, pixmapAt(3) asks for 120 and gets null, then falls
                           // back to pixmapFor(2), which asks for 80.
                           if (side != 2 * own)
                               return QImage();
                           QImage hiDpi = from->pixmapFor(2).toImage();
                           // Without a double-size original, pixmapFor(2) gives the ordinary one,
                           // whose width differs; null then leaves the cleared ordinary picture in
                           // use.
                           if (hiDpi.width() != side)
                               return QImage();
                           hiDpi.setDevicePixelRatio(1);
                           return withoutOuterBackground(hiDpi);
                       }));
    }
}

QString palettePicturePath(int index, int scale)
{
    return QStringLiteral(":/assets/palette/%1%2.bmp")
        .arg(index, 2, 10, QLatin1Char('0'))
        .arg(scale == 2 ? QStringLiteral("@2x") : QString());
}

QByteArray readResource(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QIcon loadWindowIcon()
{
    const QImage image = decodeIco(readResource(QStringLiteral(":/assets/tavolin.ico")));
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

Result<Palette> loadPalette()
{
    // The slot function can return only a picture, so the first failure is kept here and later
    // slots skip decoding.
    std::optional<Failure> failure;
    Palette palette([&](const PaletteSlot& slot) -> Picture {
        if (failure)
            return nullptr;
        const QString path = palettePicturePath(slot.index);
        const QImage image = decodeBmp(readResource(path));
        if (image.isNull()) {
            failure = Failure{kErrInvalidPicture, std::string(errorDescription(kErrInvalidPicture)) + " (" +
                                                      path.toStdString() + ")"};
            return nullptr;
        }
        return std::make_shared<const QtImage>(QPixmap::fromImage(image), palettePicturePath(slot.index, 2));
    });
    if (failure)
        return *failure;
    return palette;
}

} // namespace tavolin
