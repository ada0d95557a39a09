#pragma once

#include "editor/grid.h"
#include "editor/mosaic.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavolin {

// Pixels a cell takes in a saved picture at scale 1: room for the largest
// palette picture.
inline constexpr int kPictureCell = 22;
static_assert(kPictureCell == kMosaicDetail, "a saved picture is read back at its own detail");

// The colour behind every picture the program writes, and behind the palette
// pictures a mosaic matches against: white, as chats show them, whatever the
// desktop's theme.
inline constexpr QRgb kPictureBackground = 0xFFFFFFFF;

// The composition as a chat would show it, on the current grid: each cell's
// picture centred in its cell; a blank cell without one as the ":)" picture
// (the chat shows that code there); any other code without a picture as its
// text. Scaled up `scale` times by repeating pixels, so they stay crisp.
QImage renderComposition(const Editor& editor, int scale, const QColor& background);

// The PNG bytes of an image.
QByteArray pngBytes(const QImage& image);

// Every palette picture's swatch, its cell drawn as a saved picture draws it
// over the background: what a mosaic cell is chosen from. The blank entry is
// no candidate.
std::vector<Swatch> paletteSwatches(const Palette& palette, const QColor& background);

// A view of an image's pixels in the layout the mosaic reads; converts the
// image to 32 bits first when it is in another format.
PixelView pixelView(QImage& image);

// A JPEG is decoded at the smallest of half, a quarter or an eighth of its
// size that keeps at least this many pixels on its shorter side.
inline constexpr int kMosaicDecodeSide = 256;
// A JPEG read at an eighth goes through the editor's own decoder, which
// shares the work among the processors, when its file is at most this size;
// what that decoder does not read, Qt's reads as before.
inline constexpr qint64 kMaxJpegBytes = 256 * 1024 * 1024;

// The failure for a picture of `size` over kMaxMosaicPixels.
Failure mosaicTooLarge(QSize size);

// Reads the image at `path` for a mosaic: the image, or the failure (not a
// regular file, which is refused without waiting on it; no image Qt can
// read; one over 100 megapixels).
std::optional<QImage> readMosaicImage(const QString& path, Failure& failure);

// Makes mosaics as the window does, over kPictureBackground. The palette's
// swatches are worked out on first use and kept.
class MosaicMaker {
public:
    explicit MosaicMaker(const Palette& palette) : m_palette(palette) {}

    // Palette entries for the grid's cells in reading order.
    std::vector<int> fromImage(QImage& image, int columns, bool diffuse);
    // Reads the picture at `path` first; nullopt, with the failure, when it
    // cannot be read.
    std::optional<std::vector<int>> fromFile(const QString& path, int columns, bool diffuse, Failure& failure);
    // The entries as (cell, code) pairs, as Editor::pasteCodes takes them.
    std::vector<std::pair<int, std::string>> codesOf(const std::vector<int>& entries) const;

private:
    const Palette& m_palette;
    std::optional<std::vector<Swatch>> m_swatches;
};

} // namespace tavolin
