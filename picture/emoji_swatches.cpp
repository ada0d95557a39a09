#include "picture/emoji_swatches.h"

#include "emoji/emoji_kinds.h"
#include "emoji/emoji_table.h"
#include "picture/swatches.h"
#include "picture/render.h"
#include "picture/emoji_sheets.h"
#include "picture/emoji_swatch_data.h"
#include "base/threads.h"

#include <iterator>
#include <optional>
#include <set>

namespace tavolin {

std::vector<Swatch> emojiSwatches(const Palette& palette, int firstEntry, const QColor& background)
{
    std::set<int> standIns; // emoji that a palette picture stands for
    for (const PaletteEntry& e : palette.entries())
        if (const int emoji = findEmoji(e.emoji); emoji >= 0)
            standIns.insert(emoji);

    // On white, the swatches made when the program was built.
    if (const EmojiSwatchRecord* records = emojiSwatchRecords(); records && background.rgb() == 0xFFFFFFFFu) {
        std::vector<Swatch> swatches;
        swatches.reserve(static_cast<size_t>(emojiCount()));
        for (int emoji = 0; emoji < emojiCount(); ++emoji) {
            if (standIns.count(emoji))
                continue;
            const EmojiSwatchRecord& r = records[emoji];
            Swatch& s = swatches.emplace_back();
            s.entry = firstEntry + emoji;
            s.colour = {r.colour[0], r.colour[1], r.colour[2]};
            s.cellBytes = r.cell;
            s.eye.samples.assign(std::begin(r.samples), std::end(r.samples));
            s.eye.alone = {r.alone[0], r.alone[1], r.alone[2]};
            s.spread = r.spread;
            s.kinds = emojiKinds(emoji);
        }
        return swatches;
    }

    // Each sheet unpacked, and its swatches made, on a processor of its own;
    // a picture's spread, which does not depend on the background, is the
    // one made when the program was built.
    const EmojiSwatchRecord* records = emojiSwatchRecords();
    std::vector<std::optional<Swatch>> made(static_cast<size_t>(emojiCount()));
    onAllProcessors(static_cast<size_t>(emojiSheetCount()), 1, [&](size_t sheet) {
        const std::vector<QImage> pictures = emojiSheet(int(sheet));
        for (size_t k = 0; k < pictures.size(); ++k) {
            const int emoji = int(sheet) * kEmojiSheetSize + int(k);
            if (!standIns.count(emoji)) {
                Swatch& s = made[static_cast<size_t>(emoji)].emplace(swatchOfPicture(
                    firstEntry + emoji, pictures[k], background, records ? Spread::Known : Spread::Made));
                if (records)
                    s.spread = records[emoji].spread;
                s.kinds = emojiKinds(emoji);
            }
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
