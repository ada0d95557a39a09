#include "picture/emoji_swatches.h"

#include "emoji/emoji_table.h"
#include "picture/composition.h"
#include "picture/emoji_pictures.h"
#include "picture/parallel.h"

#include <optional>
#include <set>

namespace tavolin {

std::vector<Swatch> emojiSwatches(const Palette& palette, int firstEntry, const QColor& background)
{
    std::set<int> standIns; // emoji that a palette picture stands for
    for (const PaletteEntry& e : palette.entries())
        if (const int emoji = findEmoji(e.emoji); emoji >= 0)
            standIns.insert(emoji);
    std::vector<int> wanted;
    for (int k = 0; k < emojiCount(); ++k)
        if (!standIns.count(k))
            wanted.push_back(k);

    // Drawing from the font is nearly all of the work: it is shared among
    // the processors. Each thread's glyph cache goes with it.
    std::vector<std::optional<Swatch>> made(wanted.size());
    onAllProcessors(wanted.size(), 64, [&](size_t i) {
        thread_local const QFont font = emojiFont(kEmojiPictureSide); // one a thread, gone with it
        const QImage picture = drawEmoji(emojiAt(wanted[i]).text, kEmojiPictureSide, font);
        if (!picture.isNull())
            made[i] = swatchOfPicture(firstEntry + wanted[i], picture, background);
    });

    std::vector<Swatch> swatches;
    swatches.reserve(made.size());
    for (std::optional<Swatch>& s : made)
        if (s)
            swatches.push_back(std::move(*s));
    return swatches;
}

} // namespace tavolin
