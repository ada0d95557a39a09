#pragma once

#include "editor/code_pictures.h"
#include "picture/emoji_drawing.h"

#include <QImage>

#include <string_view>
#include <vector>

namespace tavolin {

// The pictures of the table's emoji, each made when first asked for and
// then shared: at 1x from the pictures compiled in (each sheet of them
// unpacked when first needed, then kept), at 2x (when a dense screen asks)
// drawn from the font. Needs a running Qt application; making one unpacks
// nothing.
class EmojiPictures : public CodePictures {
public:
    EmojiPictures();

    // The picture of emoji `index` of the table; nullptr for no such emoji.
    Picture picture(int index) const;
    // The picture of the emoji that `code` is exactly (variation selectors
    // aside); nullptr when it is no single emoji.
    Picture pictureOf(std::string_view code) const override;
    // Makes the 1x pictures of those of `indices` not made yet, their
    // sheets unpacked together on all processors, so that a view showing
    // many at once (the picker opening, a search's results) waits only once.
    void prepare(const std::vector<int>& indices) const;
    // The same for those of `codes` that are emoji, before cells (a load, a
    // paste, a mosaic) ask for them one by one.
    void prepareCodes(const std::vector<std::string_view>& codes) const override;
    // How many pictures have been made so far, and how many sheets unpacked.
    int drawnCount() const { return m_drawn; }
    int unpackedSheets() const { return m_unpacked; }

private:
    Picture keep(int index, const QImage& image) const;
    const QImage& sheetPicture(int index) const;

    mutable std::vector<Picture> m_pictures;
    mutable std::vector<std::vector<QImage>> m_sheets; // by sheet, empty until unpacked
    mutable int m_drawn = 0;
    mutable int m_unpacked = 0;
};

} // namespace tavolin
