#pragma once

// Reading picture files, and pictures from the clipboard, for mosaics, within
// their limits.

#include "base/failure.h"
#include "editor/cell.h"
#include "mosaic/mosaic.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <string>

namespace tavolin {

// What a mosaic needs of a picture: the grid it is made on, and the part of
// the picture it is made of (in the picture's own pixels; unset, all of it).
struct MosaicNeed {
    GridSize grid;
    std::optional<Crop> crop;
    // With it, a picture wider or taller than this (a GIF's logical screen
    // too), or one whose header tells no size, is refused before anything is
    // decoded (pictureTooLargeFor).
    int maxSide = 0;
};

// A JPEG is decoded at the smallest of half, a quarter or an eighth of its
// size that keeps at least kMosaicDecodeSide pixels on the shorter side of
// the part a mosaic is made of, and kMosaicDecodePerCell pixels a cell each
// way in that part's middle in the grid's shape (bench/README.md: beyond
// that, a finer decode changes a 100 by 100 grid no more than the search's
// near-ties do). At 12 by 10 and 15 by 8 the shorter side is what decides.
inline constexpr int kMosaicDecodeSide = 256;
inline constexpr int kMosaicDecodePerCell = 7;
// The reduction (1, 2, 4 or 8) a JPEG of `size` (as it shows, turned) is
// decoded at for `need`.
int jpegReductionFor(QSize size, const MosaicNeed& need);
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
    // The picture's own size, as it shows (turned as its Exif orientation
    // says); invalid for an image given decoded, whose size it is.
    QSize size = {};
    // A GIF of more than one frame (the image is its first).
    bool animated = false;
    // A JPEG of a known size, whose reduction depends on what it is read
    // for (jpegReductionFor): read again for another grid or crop, it may
    // give another image.
    bool reducible = false;
};
// What is told, after the mosaic is made, of a damaged picture.
Failure damagedPicture();

// Reads the image at `path` for a mosaic: the image, or the failure (not a
// regular file, which is refused without waiting on it; over
// kMaxPictureBytes; no image Qt can read; over 100 megapixels, as its header
// says, before anything is decoded).
// A JPEG is decoded at the reduction `need` allows.
Result<MosaicPicture> readMosaicImage(const QString& path, const MosaicNeed& need = {});
// The same for a file named by its bytes, whatever their encoding.
Result<MosaicPicture> readMosaicFile(const std::string& path, const MosaicNeed& need = {});
// The same for the encoded picture in `bytes` (a picture on the clipboard).
Result<MosaicPicture> readMosaicImage(const QByteArray& bytes, const MosaicNeed& need = {});

// The picture's own size (see MosaicPicture::size).
QSize pictureSize(const MosaicPicture& read);
// `crop`, in the picture's own pixels, as the image read of it takes it;
// the failure when the crop does not lie wholly within the picture.
Status cropInImage(std::optional<Crop>& crop, const MosaicPicture& read);
// The same with the limit of main's readers: with `maxSide`, a picture wider
// or taller than that (a GIF's logical screen too), or one whose header tells
// no size, is refused before anything is decoded (pictureTooLargeFor).
Result<MosaicPicture> readMosaicImage(const QString& path, int maxSide);
Result<MosaicPicture> readMosaicFile(const std::string& path, int maxSide);
Result<MosaicPicture> readMosaicImage(const QByteArray& bytes, int maxSide);
// Readies Qt's picture readers for the pictures read here (raises their
// allocation limit); the readers below call it, and a thread that starts
// others reading pictures calls it first, so that none of them changes it
// while another reads.
void preparePictureReading();
// The failure for a picture of `size` over `maxSide` a side.
Failure pictureTooLargeFor(QSize size, int maxSide);

} // namespace tavolin
