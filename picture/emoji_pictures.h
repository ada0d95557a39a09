#pragma once

#include "editor/code_pictures.h"

#include <QFont>
#include <QImage>

#include <string_view>
#include <vector>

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

// The pictures of the table's emoji, each drawn when first asked for and
// then shared, at 1x and (when a dense screen asks) at 2x. Needs a running
// Qt application; making one draws nothing.
class EmojiPictures : public CodePictures {
public:
    EmojiPictures();

    // The picture of emoji `index` of the table; nullptr for no such emoji.
    Picture picture(int index) const;
    // The picture of the emoji that `code` is exactly (variation selectors
    // aside); nullptr when it is no single emoji.
    Picture pictureOf(std::string_view code) const override;
    // Draws the 1x pictures of those of `indices` not drawn yet, shared
    // among the processors, so that a view showing many at once (the
    // picker opening, a search's results) waits for them only once.
    void prepare(const std::vector<int>& indices) const;
    // How many pictures have been drawn so far.
    int drawnCount() const { return m_drawn; }

private:
    Picture keep(int index, const QImage& image) const;

    mutable std::vector<Picture> m_pictures;
    mutable int m_drawn = 0;
};

} // namespace tavolin
