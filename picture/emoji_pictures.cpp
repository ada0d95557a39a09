/*
 * Serves emoji pictures from two caches filled on demand: the unpacked sheets, and the shared
 * pictures made from them. A single request goes from picture() through sheetPicture() to keep(),
 * which fills the slot, while prepare() unpacks the needed sheets together before filling many.
 * Const methods change both caches without a lock, so they belong on the application's thread.
 */
#include "picture/emoji_pictures.h"

#include "emoji/emoji_table.h"
#include "picture/emoji_sheets.h"
#include "base/threads.h"
#include "picture/pictures.h"

#include <set>

namespace tavolin {

EmojiPictures::EmojiPictures()
    : m_pictures(static_cast<size_t>(emojiCount())), m_sheets(static_cast<size_t>(emojiSheetCount()))
{
}

// Emoji 300 is picture 44 of sheet 2: 300 / 128 gives 2 and leaves 44. A position past the sheet's
// end gives the null image, which is static because a reference to it is returned.
const QImage& EmojiPictures::sheetPicture(int index) const
{
    static const QImage none;
    std::vector<QImage>& sheet = m_sheets[static_cast<size_t>(index / kEmojiSheetSize)];
    if (sheet.empty()) {
        sheet = emojiSheet(index / kEmojiSheetSize);
        ++m_unpacked;
    }
    const size_t k = static_cast<size_t>(index % kEmojiSheetSize);
    return k < sheet.size() ? sheet[k] : none;
}

Picture EmojiPictures::picture(int index) const
{
    if (index < 0 || index >= emojiCount())
        return nullptr;
    const Picture& slot = m_pictures[static_cast<size_t>(index)];
    return slot ? slot : keep(index, sheetPicture(index));
}

Picture EmojiPictures::keep(int index, const QImage& image) const
{
    if (image.isNull())
        return nullptr;
    ++m_drawn;
    // A view, not a copy, goes into the drawing function: the table's text must outlive the
    // picture.
    const std::string_view text = emojiAt(index).text;
    // Pixmaps belong to the thread of the application: made here.
    return m_pictures[static_cast<size_t>(index)] = std::make_shared<const QtImage>(
               QPixmap::fromImage(image), [text](int side) { return drawEmoji(text, side); });
}

void EmojiPictures::prepare(const std::vector<int>& indices) const
{
    std::vector<int> missing;
    std::set<int> sheets; // those still packed
    for (int i : indices)
        if (i >= 0 && i < emojiCount() && !m_pictures[static_cast<size_t>(i)]) {
            missing.push_back(i);
            if (m_sheets[static_cast<size_t>(i / kEmojiSheetSize)].empty())
                sheets.insert(i / kEmojiSheetSize);
        }
    const std::vector<int> unpack(sheets.begin(), sheets.end());
    // Each job writes only its own element, and the set names a sheet once, so no lock is needed.
    std::vector<std::vector<QImage>> unpacked(unpack.size());
    // A sheet unpacks in a fifth of a millisecond: a few a thread.
    onAllProcessors(unpack.size(), 4, [&](size_t k) { unpacked[k] = emojiSheet(unpack[k]); });
    for (size_t k = 0; k < unpack.size(); ++k) {
        m_sheets[static_cast<size_t>(unpack[k])] = std::move(unpacked[k]);
        ++m_unpacked;
    }
    // An index given twice is in the list twice; the second time its slot is already filled.
    for (int i : missing)
        if (!m_pictures[static_cast<size_t>(i)])
            keep(i, sheetPicture(i));
}

void EmojiPictures::prepareCodes(const std::vector<std::string_view>& codes) const
{
    std::vector<int> indices;
    for (std::string_view code : codes)
        if (const int emoji = findEmoji(code); emoji >= 0)
            indices.push_back(emoji);
    prepare(indices);
}

Picture EmojiPictures::pictureOf(std::string_view code) const
{
    return picture(findEmoji(code));
}

} // namespace tavolin
