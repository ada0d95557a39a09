#pragma once

#include "base/failure.h"
#include "editor/palette.h"

#include <QByteArray>
#include <QImage>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <functional>
#include <optional>
#include <unordered_map>

namespace tavolin {

// Pictures: an image decoded once, shared by every box that shows it. It may
// name a resource holding the same picture at twice the size, for screens of
// high density, or a function that draws it at any size (given as the side
// in pixels of what is one picture's side at its own size); that one is
// decoded or drawn when first asked for.
class QtImage : public Image {
public:
    explicit QtImage(QPixmap pixmap, QString hiDpiPath = {})
        : m_pixmap(std::move(pixmap)), m_hiDpiPath(std::move(hiDpiPath)) {}
    QtImage(QPixmap pixmap, std::function<QImage(int side)> draw)
        : m_pixmap(std::move(pixmap)), m_draw(std::move(draw)) {}
    // The picture at its own size, as the palette's formats give it.
    const QPixmap& pixmap() const { return m_pixmap; }
    // The picture to draw on a screen of `ratio` device pixels to a pixel: at
    // 1.5 and above the double-size one (marked as such, so it takes the same
    // room), when there is one; else pixmap().
    const QPixmap& pixmapFor(qreal ratio) const;
    // The picture at `factor` times its own size (a zoomed view), made from
    // the closest picture made at that size or above: the drawing at that
    // size, or the double-size picture, or the picture itself, scaled
    // smoothly where it is not already that size.
    QPixmap pixmapAt(qreal factor) const;

private:
    QPixmap m_pixmap;
    QString m_hiDpiPath;
    std::function<QImage(int side)> m_draw;
    mutable std::optional<QPixmap> m_hiDpi;
};

// The pixmap behind a picture handle; a null pixmap for none.
QPixmap pixmapOf(const Picture& picture);

// `image` with its outer background transparent: the light colour of its
// top-left corner, wherever it reaches the edge through pixels of that
// colour (the square around a palette picture's face). An image whose corner
// is not light is given back as it is.
QImage withoutOuterBackground(const QImage& image);

// Whether a chat's background is dark, so that the palette's pictures are
// drawn on it without their light square.
inline bool isDarkBackground(const QColor& background) { return background.lightness() < 128; }

// The palette's pictures as a dark background shows them, each without its
// outer background (at both of its sizes), by the palette's own picture:
// what a cell that shows one draws instead. Any other picture is itself.
class PalettePicturesOnDark {
public:
    explicit PalettePicturesOnDark(const Palette& palette);
    const Picture& operator()(const Picture& picture) const
    {
        const auto found = m_dark.find(picture.get());
        return found == m_dark.end() ? picture : found->second;
    }

private:
    std::unordered_map<const Image*, Picture> m_dark;
};

// The resource path of palette entry k's picture; `scale` 2 for its
// double-size version.
QString palettePicturePath(int index, int scale = 1);

// The bytes of a compiled-in resource; empty when there is none.
QByteArray readResource(const QString& path);

// The window icon, decoded from the program's resources.
QIcon loadWindowIcon();

// Decodes the 47 palette pictures from the program's resources and builds the
// palette. The first picture that cannot be decoded is the failure.
Result<Palette> loadPalette();

} // namespace tavolin
