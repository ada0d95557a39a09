#pragma once

#include "editor/editor.h"
#include "mosaic/mosaic.h"

#include <QColor>
#include <QImage>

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

} // namespace tavolin
