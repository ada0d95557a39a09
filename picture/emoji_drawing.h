#pragma once

#include <QFont>
#include <QImage>

#include <string_view>

namespace tavolin {

// The side of an emoji's picture at 1x: that of the palette pictures, which
// sit centred in a 22-pixel cell.
inline constexpr int kEmojiPictureSide = 19;

// The emoji `text` drawn from the Noto Color Emoji font, its box fitted into
// a transparent `side` by `side` square and centred there, scaled down
// smoothly from the font's colour bitmaps. A null image when no Qt
// application runs. Any thread may call it.
QImage drawEmoji(std::string_view text, int side);
// The same with the font emojiFont(side) made, for a thread that draws
// many: a QFont caches its engines unguarded, so each thread keeps its own.
QImage drawEmoji(std::string_view text, int side, const QFont& font);
QFont emojiFont(int side);

} // namespace tavolin
