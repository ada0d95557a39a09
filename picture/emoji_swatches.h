#pragma once

#include "mosaic/mosaic.h"
#include "editor/palette.h"

#include <QColor>

#include <vector>

namespace tavolin {

// The mosaic swatches of every emoji of the table but those a palette
// picture stands for, each cell as a saved picture draws it over
// `background`; emoji k is entry `firstEntry` + k. Their pictures are those
// EmojiPictures shows at 1x: the sheets are unpacked on all processors and
// the swatches made, but for the spreads, which the program was built with.
// Each cell is known again by its hash (Swatch::cellHash), its detail left
// empty. Needs a running Qt application.
std::vector<Swatch> emojiSwatches(const Palette& palette, int firstEntry, const QColor& background);

} // namespace tavolin
