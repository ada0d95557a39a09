#pragma once

namespace tavolin {

// What of each emoji's mosaic swatch does not depend on the background,
// made when the program is built (by tools/make_emoji_sheets, from the
// pictures the sheets hold): one record an emoji, in the table's order. The
// rest of a swatch (its colour, the eye's footprint, its cell) is made from
// the sheet's picture when first needed, on the background asked for.
struct EmojiSwatchRecord {
    double spread; // spreadOf the picture's own pixels
};

// The records compiled in (emojiCount() of them), or nullptr when the
// program holds none.
const EmojiSwatchRecord* emojiSwatchRecords();

} // namespace tavolin
