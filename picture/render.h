#pragma once

#include "editor/editor.h"
#include "mosaic/mosaic.h"

#include <QColor>
#include <QByteArray>
#include <QImage>

#include <optional>
#include <string_view>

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

// The PNG bytes of an image, scaled up `scale` times by repeating pixels as
// it is encoded, a row at a time (so that a large scale holds no more than
// the image and its compressed bytes): 8-bit RGB, or RGBA for an image with
// an alpha channel. Empty when memory runs short.
QByteArray pngBytes(const QImage& image, int scale = 1);

// The format a picture file named `path` asks for by its name's ending, as
// Qt's writer names it: "png" for a name without one (and for standard
// output, "-"); nothing for an ending Qt writes no picture as.
std::optional<QByteArray> pictureFormatFor(std::string_view path);
// An image in `format` (one pictureFormatFor gave), scaled up `scale` times
// by repeating pixels; empty when it cannot be written (memory short).
QByteArray pictureBytes(const QImage& image, int scale, const QByteArray& format);

} // namespace tavolin
