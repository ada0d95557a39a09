#pragma once

#include "mosaic/mosaic.h"

#include <cstdint>

namespace tavolin {

// Each emoji's mosaic swatch on white, made when the program is built (by
// tools/make_emoji_sheets, from the pictures the sheets hold) so that a
// mosaic from every emoji need not unpack the sheets: one record an emoji,
// in the table's order, as swatchOf makes it of the picture centred in a
// white cell, with its own pixels' spreadOf.
struct EmojiSwatchRecord {
    float colour[3];                                   // OkLab L, a, b
    double alone[3];                                   // CIELAB L, a, b
    double spread;
    float samples[kFootprintSide * kFootprintSide * 3]; // the eye's footprint
    std::uint8_t cell[kMosaicDetail * kMosaicDetail * 3]; // the cell's sRGB bytes, row after row
};

// The records compiled in (emojiCount() of them), or nullptr when the
// program holds none.
const EmojiSwatchRecord* emojiSwatchRecords();

} // namespace tavolin
