#include "picture/emoji_swatches.h"

#include "emoji/emoji_kinds.h"
#include "emoji/emoji_table.h"
#include "picture/swatches.h"
#include "picture/render.h"
#include "picture/emoji_sheets.h"
#include "picture/emoji_swatch_data.h"
#include "base/threads.h"

#include <optional>
#include <set>

namespace tavolin {

std::vector<Swatch> emojiSwatches(const Palette& palette, int firstEntry, const QColor& background)
{
    std::set<int> standIns; // emoji that a palette picture stands for
    for (const PaletteEntry& e : palette.entries())
        if (const int emoji = findEmoji(e.emoji); emoji >= 0)
            standIns.insert(emoji);

    // Each sheet unpacked, and its swatches made, on a processor of its own;
    // the spreads, the same on any background, as the program was built
    // with them.
    const EmojiSwatchRecord* records = emojiSwatchRecords();
    std::vector<std::optional<Swatch>> made(static_cast<size_t>(emojiCount()));
    onAllProcessors(static_cast<size_t>(emojiSheetCount()), 1, [&](size_t sheet) {
        const std::vector<QImage> pictures = emojiSheet(int(sheet));
        for (size_t k = 0; k < pictures.size(); ++k) {
            const int emoji = int(sheet) * kEmojiSheetSize + int(k);
            if (standIns.count(emoji))
                continue;
            // Its cell known again by a hash rather than 6 KB of detail.
            Swatch s = swatchOfPictureCell(firstEntry + emoji, pictures[k], background);
            QImage own = pictures[k]; // shares the pixels
            s.spread = records ? records[emoji].spread : spreadOf(pixelView(own));
            s.kinds = emojiKinds(emoji);
            made[static_cast<size_t>(emoji)] = std::move(s);
        }
    });

    std::vector<Swatch> swatches;
    swatches.reserve(made.size());
    for (std::optional<Swatch>& s : made)
        if (s)
            swatches.push_back(std::move(*s));
    return swatches;
}

} // namespace tavolin
