#pragma once

// Reading picture files, and pictures from the clipboard, for mosaics, within
// their limits.

#include "base/failure.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <string>

namespace tavolin {

// A JPEG is decoded at the smallest of half, a quarter or an eighth of its
// size that keeps at least this many pixels on its shorter side.
inline constexpr int kMosaicDecodeSide = 256;
// A JPEG read at an eighth goes through the editor's own decoder, which
// shares the work among the processors, when its file is at most this size;
// what that decoder does not read, Qt's reads as before.
inline constexpr qint64 kMaxJpegBytes = 256 * 1024 * 1024;

// The failure for a picture of `size` over kMaxMosaicPixels.
Failure mosaicTooLarge(QSize size);

// The largest picture file a mosaic reads: room for a 100-megapixel picture
// of 32-bit pixels stored without compression, and its headers. Standard
// input, and a picture on the clipboard, are held to it as well.
inline constexpr qint64 kMaxPictureBytes = 512 * 1024 * 1024;
// The failure for a picture file over kMaxPictureBytes.
Failure pictureFileTooLarge();

// A picture read for a mosaic. `damaged`: its decoder met damaged data (a
// JPEG that ends early, say) and filled in what it could not read.
struct MosaicPicture {
    QImage image;
    bool damaged = false;
    // How many times smaller than the picture the image was decoded (a large
    // JPEG's 2, 4 or 8): a crop in the picture's pixels is this many times
    // smaller in the image's.
    int reduced = 1;
    // A GIF of more than one frame (the image is its first).
    bool animated = false;
};
// What is told, after the mosaic is made, of a damaged picture.
Failure damagedPicture();

// Reads the image at `path` for a mosaic: the image, or the failure (not a
// regular file, which is refused without waiting on it; over
// kMaxPictureBytes; no image Qt can read; over 100 megapixels, as its header
// says, before anything is decoded). With `maxSide`, a picture wider or
// taller than that (a GIF's logical screen too), or one whose header tells
// no size, is refused before anything is decoded (pictureTooLargeFor).
Result<MosaicPicture> readMosaicImage(const QString& path, int maxSide = 0);
// The same for a file named by its bytes, whatever their encoding.
Result<MosaicPicture> readMosaicFile(const std::string& path, int maxSide = 0);
// The same for the encoded picture in `bytes` (a picture on the clipboard).
Result<MosaicPicture> readMosaicImage(const QByteArray& bytes, int maxSide = 0);
// Readies Qt's picture readers for the pictures read here (raises their
// allocation limit); the readers below call it, and a thread that starts
// others reading pictures calls it first, so that none of them changes it
// while another reads.
void preparePictureReading();
// The failure for a picture of `size` over `maxSide` a side.
Failure pictureTooLargeFor(QSize size, int maxSide);

} // namespace tavolin
