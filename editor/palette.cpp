/*
 * Holds the fixed table of slots and builds from it the palette that codes are looked up in. The
 * constructor copies each slot into the entry at the same position and asks the loader, if there
 * is one, for its picture. Both lookups scan the entries in index order and return pointers into
 * the palette itself, so these are good only while that palette lives.
 */
#include "editor/palette.h"

namespace tavolin {

// One row per slot: index, code, column, row, what the picture shows, and the
// Unicode emoji it shows (the pictures are rendered from these, and "Copy as
// emoji" writes them). Where the picture is drawn for this program, the emoji
// is the nearest one there is.
const std::array<PaletteSlot, kPaletteSize>& paletteTable()
{
    // Rows must stay in index order, as Palette::entry goes by position and kStartEntry and
    // kBlankEntry name rows 34 and 47. The index says nothing of the place on screen: entry 0
    // stands at column 3, row 1, while column 0, row 0 belongs to entry 34. Some emoji end in the
    // variation selector U+FE0F; the emoji lookup for pasted text strips it from both sides before
    // comparing.
    static const std::array<PaletteSlot, kPaletteSize> table = {{
        {0, "(A)", 3, 1, "smiling face with a halo", "\U0001F607"},
        {1, ":@", 4, 1, "red angry face", "\U0001F621"},
        {2, "(?)", 6, 2, "question mark in a circle over the letters A S L", "\u2753"},
        {3, ":[", 4, 4, "bat", "\U0001F987"},
        {4, "(B)", 0, 4, "mug of beer", "\U0001F37A"},
        {5, "(&)", 4, 3, "dog's head", "\U0001F436"},
        {6, "(U)", 1, 5, "broken heart", "\U0001F494"},
        {7, "(^)", 5, 5, "birthday cake with candles", "\U0001F382"},
        {8, "(P)", 3, 4, "camera", "\U0001F4F7"},
        {9, "(O)", 6, 3, "clock", "\U0001F552"},
        {10, "(C)", 7, 3, "steaming cup", "\u2615"},
        {11, ":S", 7, 0, "confused face", "\U0001F615"},
        {12, ":'(", 1, 1, "crying face", "\U0001F622"},
        {13, "(6)", 7, 4, "red devil's face", "\U0001F608"},
        {14, "({)", 0, 3, "figure hugging, facing right", "\U0001F917"},
        {15, ":$", 2, 1, "blushing face", "\U0001F633"},
        {16, "(E)", 5, 4, "envelope", "\u2709\uFE0F"},
        {17, "(~)", 2, 4, "film reel", "\U0001F39E\uFE0F"},
        {18, "(X)", 2, 3, "girl", "\U0001F467"},
        {19, "(})", 1, 3, "figure hugging, facing left", "\U0001FAC2"},
        {20, "(Z)", 3, 3, "boy", "\U0001F466"},
        {21, "(%)", 7, 1, "handcuffs", "\u26D3\uFE0F"},
        {22, "(L)", 0, 5, "red heart", "\u2764\uFE0F"},
        {23, "(K)", 2, 5, "red lips", "\U0001F48B"},
        {24, "(@)", 5, 3, "cat's head", "\U0001F431"},
        {25, "(I)", 7, 2, "light bulb", "\U0001F4A1"},
        {26, "(D)", 1, 4, "cocktail glass", "\U0001F378"},
        {27, "(M)", 5, 2, "two small figures", "\U0001F465"},
        {28, "(S)", 1, 2, "crescent moon", "\U0001F319"},
        {29, "(8)", 3, 2, "musical note", "\U0001F3B5"},
        {30, ":O", 6, 0, "surprised face, open mouth", "\U0001F62E"},
        {31, "(T)", 6, 4, "telephone receiver", "\U0001F4DE"},
        {32, "(G)", 6, 5, "wrapped gift", "\U0001F381"},
        {33, "(R)", 2, 2, "rainbow", "\U0001F308"},
        {34, ":)", 0, 0, "smiling face", "\U0001F642"},
        {35, "(F)", 5, 1, "red rose", "\U0001F339"},
        {36, ":(", 1, 0, "sad face", "\U0001F641"},
        {37, "(H)", 2, 0, "face with sunglasses", "\U0001F60E"},
        {38, "(*)", 4, 2, "star", "\u2B50"},
        {39, "(#)", 0, 2, "sun", "\u2600\uFE0F"},
        {40, ":D", 3, 0, "broad grin", "\U0001F603"},
        {41, "(N)", 3, 5, "thumbs down", "\U0001F44E"},
        {42, "(Y)", 4, 5, "thumbs up", "\U0001F44D"},
        {43, ":P", 4, 0, "face sticking out its tongue", "\U0001F61B"},
        {44, ":|", 5, 0, "face with a straight mouth", "\U0001F610"},
        {45, "(W)", 6, 1, "wilted rose", "\U0001F940"},
        {46, ";)", 0, 1, "winking face", "\U0001F609"},
        {47, "", 7, 5, "nothing (blank entry)", ""},
    }};
    return table;
}

// Passes an empty loader, which the other constructor tests for, so every picture stays as
// default-constructed.
Palette::Palette() : Palette(PictureLoader{}) {}

Palette::Palette(const PictureLoader& loadPicture)
{
    const auto& table = paletteTable();
    for (size_t k = 0; k < table.size(); ++k) {
        const PaletteSlot& slot = table[k];
        PaletteEntry& e = m_entries[k];
        e.index = slot.index;
        e.code = slot.code;
        e.column = slot.column;
        e.row = slot.row;
        e.shows = slot.shows;
        e.emoji = slot.emoji;
        // Calling an empty std::function would throw, hence the first test. The loader is used
        // only during construction and is not kept.
        if (loadPicture && slot.index != kBlankEntry)
            e.picture = loadPicture(slot);
    }
}

const PaletteEntry* Palette::find(std::string_view code) const
{
    // The comparison is exact: ":P" finds entry 43, ":p" finds nothing.
    for (const PaletteEntry& e : m_entries) {
        if (e.code == code)
            return &e;
    }
    return nullptr;
}

const PaletteEntry* Palette::longestCodeAt(std::string_view text) const
{
    const PaletteEntry* best = nullptr;
    for (const PaletteEntry& e : m_entries) {
        // Every text starts with the empty code, so the blank entry has to be left out:
        // toEmojiText removes the matched code's length from its text and would never finish on a
        // length of 0. In the table as it stands no code begins another, so at most one matches;
        // the length test matters once a longer code starts with a shorter one. For "(A):)" the
        // result is entry 0, and for an empty text nullptr.
        if (!e.code.empty() && (!best || e.code.size() > best->code.size()) && text.starts_with(e.code))
            best = &e;
    }
    return best;
}

} // namespace tavolin
