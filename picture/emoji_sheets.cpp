#include "picture/emoji_sheets.h"

#include "picture/emoji_drawing.h"

#include <zstd.h>

#include <algorithm>

#include <cstddef>
#include <cstdint>

namespace tavolin {

// Made at build time by make_emoji_sheets: the packed sheets one after
// another, where each ends, and how many pictures they hold.
extern const unsigned char kEmojiSheetBytes[];
extern const std::size_t kEmojiSheetEnds[];
extern const int kEmojiSheets;
extern const int kEmojiSheetPictures;

int emojiSheetCount()
{
    return kEmojiSheets;
}

std::vector<QImage> emojiSheet(int sheet)
{
    if (sheet < 0 || sheet >= kEmojiSheets)
        return {};
    constexpr size_t pictureBytes = size_t(kEmojiPictureSide) * kEmojiPictureSide * 4;
    const int first = sheet * kEmojiSheetSize;
    const size_t count = size_t(std::min(kEmojiSheetSize, kEmojiSheetPictures - first));
    std::vector<uint8_t> pixels(count * pictureBytes);
    const size_t from = sheet == 0 ? 0 : kEmojiSheetEnds[sheet - 1];
    const size_t out =
        ZSTD_decompress(pixels.data(), pixels.size(), kEmojiSheetBytes + from, kEmojiSheetEnds[sheet] - from);
    if (ZSTD_isError(out) || out != pixels.size())
        return {}; // cannot happen: the generator unpacked each sheet once to check it
    std::vector<QImage> pictures;
    pictures.reserve(count);
    for (size_t k = 0; k < count; ++k)
        pictures.push_back(QImage(pixels.data() + k * pictureBytes, kEmojiPictureSide, kEmojiPictureSide,
                                  kEmojiPictureSide * 4, QImage::Format_ARGB32)
                               .copy());
    return pictures;
}

} // namespace tavolin
