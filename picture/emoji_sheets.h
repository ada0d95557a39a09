#pragma once

#include <QImage>

#include <vector>

namespace tavolin {

// Every emoji's picture at 1x is drawn from the font when the program is
// built and compiled in, so that none need drawing at run time: the table's
// emoji in runs of kEmojiSheetSize, each run one sheet of their ARGB32
// pixels, picture after picture, packed with zstd. Emoji `index` is picture
// index % kEmojiSheetSize of sheet index / kEmojiSheetSize.
inline constexpr int kEmojiSheetSize = 128;

// How many sheets the program holds.
int emojiSheetCount();
// The pictures of sheet `sheet` (kEmojiPictureSide square, ARGB32),
// unpacked anew at each call; empty for no such sheet. Any thread may call
// it; no Qt application is needed.
std::vector<QImage> emojiSheet(int sheet);

} // namespace tavolin
