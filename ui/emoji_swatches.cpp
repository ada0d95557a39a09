#include "ui/emoji_swatches.h"

#include "emoji/emoji_table.h"
#include "ui/composition.h"
#include "ui/emoji_pictures.h"

#include <algorithm>
#include <optional>
#include <set>
#include <thread>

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
    auto work = [&](size_t first, size_t step) {
        for (size_t i = first; i < wanted.size(); i += step) {
            const QImage picture = drawEmoji(emojiAt(wanted[i]).text, kEmojiPictureSide);
            if (!picture.isNull())
                made[i] = swatchOfPicture(firstEntry + wanted[i], picture, background);
        }
    };
    // Qt 6 draws text into images on any thread.
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 16);
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(work, t, threads);
    work(0, threads);
    for (std::thread& t : pool)
        t.join();

    std::vector<Swatch> swatches;
    swatches.reserve(made.size());
    for (std::optional<Swatch>& s : made)
        if (s)
            swatches.push_back(std::move(*s));
    return swatches;
}

} // namespace tavolin
