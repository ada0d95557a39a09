#pragma once

// The swatches mosaics choose among: each picture's cell as a saved picture
// draws it, and the view of an image's pixels the mosaic reads.

#include "editor/palette.h"
#include "mosaic/mosaic.h"

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <vector>

namespace tavolin {

// Every palette picture's swatch, its cell drawn as a saved picture draws it
// over the background: what a mosaic cell is chosen from. The blank entry is
// no candidate.
std::vector<Swatch> paletteSwatches(const Palette& palette, const QColor& background);

// The swatch of a picture as a saved picture draws it: centred in its cell
// over the background. `entry` is what the mosaic gives back for it.
// Any thread may make one of an image.
Swatch swatchOfPicture(int entry, const QPixmap& picture, const QColor& background);
Swatch swatchOfPicture(int entry, const QImage& picture, const QColor& background);
// The same but for the picture's spread, left 0, for a caller that knows it
// already (it does not depend on the background), and with its cell known
// by its hash in place of its detail (see hashedSwatchOf).
Swatch swatchOfPictureCell(int entry, const QImage& picture, const QColor& background);

// A view of an image's pixels in the layout the mosaic reads; converts the
// image to 32 bits first when it is in another format.
PixelView pixelView(QImage& image);

} // namespace tavolin
