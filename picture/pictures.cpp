/*
 * Loads the program's compiled-in BMP and ICO resources as pixmaps and serves them at the size a
 * view asks for. loadPalette wraps a slot's decoded picture in a QtImage, which holds only the
 * path of the double-size version. pixmapFor makes that version on first request and caches it,
 * and pixmapAt builds zoomed sizes from the cache.
 */
#include "picture/pictures.h"

#include "picture/dib.h"

#include <QFile>
#include <QImage>

namespace tavolin {

QPixmap pixmapOf(const Picture& picture)
{
    // The cast gives null both for an empty handle and for an Image of another class.
    if (const auto* image = dynamic_cast<const QtImage*>(picture.get()))
        return image->pixmap();
    return {};
}

const QPixmap& QtImage::pixmapFor(qreal ratio) const
{
    if (ratio < 1.5 || (m_hiDpiPath.isEmpty() && !m_draw))
        return m_pixmap;
    if (!m_hiDpi) {
        // A missing or broken double-size picture leaves the ordinary one.
        QPixmap hiDpi =
            QPixmap::fromImage(m_draw ? m_draw(2 * m_pixmap.width()) : decodeBmp(readResource(m_hiDpiPath)));
        if (!hiDpi.isNull())
            hiDpi.setDevicePixelRatio(2);
        // A null result is stored too, so a picture that failed to decode is not tried again at
        // every paint.
        m_hiDpi = hiDpi;
    }
    return m_hiDpi->isNull() ? m_pixmap : *m_hiDpi;
}

QPixmap QtImage::pixmapAt(qreal factor) const
{
    if (m_pixmap.isNull() || factor <= 0)
        return m_pixmap;
    // At least one pixel a side: 22 pixels at a factor of 0.01 would round to 0.
    const QSize size(qMax(1, qRound(m_pixmap.width() * factor)), qMax(1, qRound(m_pixmap.height() * factor)));
    if (size == m_pixmap.size())
        return m_pixmap;
    QImage source;
    // Up to twice the size, the cached double-size drawing below has enough pixels, so nothing is
    // drawn anew.
    if (m_draw && factor > 2)
        source = m_draw(size.width());
    if (source.isNull() && factor > 1) {
        const QPixmap& hiDpi = pixmapFor(2);
        // pixmapFor returns m_pixmap itself when there is no double-size picture, so comparing
        // addresses tells the two apart.
        if (&hiDpi != &m_pixmap)
            source = hiDpi.toImage();
    }
    if (source.isNull())
        source = m_pixmap.toImage();
    // The double-size picture carries a ratio of 2, which would make the result take half the room
    // asked for.
    source.setDevicePixelRatio(1);
    if (source.size() != size)
        source = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(source);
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
    std::optional<Failure> failure;
    Palette palette([&](const PaletteSlot& slot) -> Picture {
        // After one failure later slots are not decoded, so the first failure is the one reported.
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
