#pragma once

#include "mosaic/mosaic.h"
#include "editor/palette.h"

#include <QColor>

#include <vector>

namespace tavolin {

// The mosaic swatches of every emoji of the table but those a palette
// picture stands for, each cell as a saved picture draws it over
// `background`; emoji k is entry `firstEntry` + k. Their pictures are those
// EmojiPictures shows at 1x. On white they are the swatches made when the
// program was built (their detail read from the cells' bytes compiled in);
// on any other background the sheets are unpacked anew on all processors
// and the swatches made. Needs a running Qt application.
std::vector<Swatch> emojiSwatches(const Palette& palette, int firstEntry, const QColor& background);

} // namespace tavolin
