/*
 * Chooses pictures that make up an image and pastes their codes into an editor. The swatches to
 * choose from are built in layers (the palette, every emoji if wanted, then custom emoji) and
 * cached for one background. makeMosaic picks entries from that list, and codesOf() turns each
 * entry number back into a code by the range it falls in.
 */
#include "picture/mosaic_maker.h"

#include "emoji/emoji_table.h"
#include "picture/custom_emoji.h"
#include "picture/emoji_swatches.h"
#include "picture/render.h"
#include "picture/swatches.h"

#include <algorithm>

namespace tavolin {

void MosaicMaker::setBackground(std::uint32_t background)
{
    if (background == m_background)
        return;
    // Each list was made for the old background, and the longer ones hold copies of the palette's
    // swatches, so all three go together.
    m_background = background;
    m_swatches.reset();
    m_everyEmojiSwatches.reset();
    m_withCustom.reset();
}

const std::vector<Swatch>& MosaicMaker::swatches()
{
    const QColor background = QColor::fromRgb(m_background);
    if (!m_swatches)
        m_swatches = paletteSwatches(m_palette, background);
    if (everyEmoji() && !m_everyEmojiSwatches) {
        std::vector<Swatch> all = *m_swatches;
        std::vector<Swatch> emoji = emojiSwatches(m_palette, kEmojiEntryBase, background);
        all.insert(all.end(), std::make_move_iterator(emoji.begin()), std::make_move_iterator(emoji.end()));
        m_everyEmojiSwatches = std::move(all);
    }
    const std::vector<Swatch>& chosen = everyEmoji() ? *m_everyEmojiSwatches : *m_swatches;
    if (!m_custom || m_custom->emoji().empty())
        return chosen;
    // The size tells whether the joined list still fits: 10 chosen and 3 custom make 13, and a
    // fourth custom emoji asks for 14, so it is built again.
    if (!m_withCustom || m_withCustom->size() != chosen.size() + m_custom->emoji().size()) {
        std::vector<Swatch> all = chosen;
        std::vector<Swatch> custom = m_custom->swatches(background);
        all.insert(all.end(), std::make_move_iterator(custom.begin()), std::make_move_iterator(custom.end()));
        m_withCustom = std::move(all);
    }
    return *m_withCustom;
}

Failure nothingToChooseFrom()
{
    return {kErrInvalidProcedureCall,
            "Invalid procedure call or argument: every picture is left out; nothing is left to choose from"};
}

// One shared bit is enough to leave a swatch out; a swatch with no kinds always stays.
bool MosaicMaker::leavesAnyIn(const MosaicOptions& options)
{
    const std::vector<Swatch>& all = swatches();
    return std::any_of(all.begin(), all.end(), [&](const Swatch& s) { return (s.kinds & options.without) == 0; });
}

std::vector<int> MosaicMaker::fromImage(QImage& image, GridSize size, const MosaicOptions& options)
{
    return makeMosaic(pixelView(image), size.columns, size.rows, swatches(), options, m_background).entries;
}

std::vector<std::pair<int, std::string>> MosaicMaker::codesOf(const std::vector<int>& entries) const
{
    std::vector<std::pair<int, std::string>> codes;
    codes.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const int entry = entries[i];
        // The highest range is tested first, since a custom entry also passes the emoji test.
        // Entry 1048578 is custom emoji 2 (less 1 << 20). Custom entries need m_custom to be set
        // still.
        codes.emplace_back(static_cast<int>(i),
                           entry >= kCustomEntryBase ? m_custom->emoji()[size_t(entry - kCustomEntryBase)].code
                           : entry >= kEmojiEntryBase ? std::string(emojiAt(entry - kEmojiEntryBase).text)
                                                      : m_palette.entry(entry).code);
    }
    return codes;
}

Status MosaicMaker::makeOn(Editor& editor, QImage& image, const MosaicOptions& options, std::string_view label)
{
    // Checked before the paste, so a refusal leaves the editor unchanged.
    if (!leavesAnyIn(options))
        return nothingToChooseFrom();
    editor.pasteCodes(codesOf(fromImage(image, editor.gridSize(), options)), label);
    return Done{};
}

} // namespace tavolin
