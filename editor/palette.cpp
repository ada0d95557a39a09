#include "editor/palette.h"

namespace tavolin {

const std::array<PaletteSpec, kPaletteSize>& paletteTable()
{
    static const std::array<PaletteSpec, kPaletteSize> table = {{
        {0, "(A)", 3, 1, "smiling face with a halo"},
        {1, ":@", 4, 1, "red angry face"},
        {2, "(?)", 6, 2, "question mark in a circle over the letters A S L"},
        {3, ":[", 4, 4, "bat"},
        {4, "(B)", 0, 4, "mug of beer"},
        {5, "(&)", 4, 3, "dog's head"},
        {6, "(U)", 1, 5, "broken heart"},
        {7, "(^)", 5, 5, "birthday cake with candles"},
        {8, "(P)", 3, 4, "camera"},
        {9, "(O)", 6, 3, "clock"},
        {10, "(C)", 7, 3, "steaming cup"},
        {11, ":S", 7, 0, "confused face"},
        {12, ":'(", 1, 1, "crying face"},
        {13, "(6)", 7, 4, "red devil's face"},
        {14, "({)", 0, 3, "figure hugging, facing right"},
        {15, ":$", 2, 1, "blushing face"},
        {16, "(E)", 5, 4, "envelope"},
        {17, "(~)", 2, 4, "film reel"},
        {18, "(X)", 2, 3, "girl"},
        {19, "(})", 1, 3, "figure hugging, facing left"},
        {20, "(Z)", 3, 3, "boy"},
        {21, "(%)", 7, 1, "handcuffs"},
        {22, "(L)", 0, 5, "red heart"},
        {23, "(K)", 2, 5, "red lips"},
        {24, "(@)", 5, 3, "cat's head"},
        {25, "(I)", 7, 2, "light bulb"},
        {26, "(D)", 1, 4, "cocktail glass"},
        {27, "(M)", 5, 2, "two small figures"},
        {28, "(S)", 1, 2, "crescent moon"},
        {29, "(8)", 3, 2, "musical note"},
        {30, ":O", 6, 0, "surprised face, open mouth"},
        {31, "(T)", 6, 4, "telephone receiver"},
        {32, "(G)", 6, 5, "wrapped gift"},
        {33, "(R)", 2, 2, "rainbow"},
        {34, ":)", 0, 0, "smiling face"},
        {35, "(F)", 5, 1, "red rose"},
        {36, ":(", 1, 0, "sad face"},
        {37, "(H)", 2, 0, "face with sunglasses"},
        {38, "(*)", 4, 2, "star"},
        {39, "(#)", 0, 2, "sun"},
        {40, ":D", 3, 0, "broad grin"},
        {41, "(N)", 3, 5, "thumbs down"},
        {42, "(Y)", 4, 5, "thumbs up"},
        {43, ":P", 4, 0, "face sticking out its tongue"},
        {44, ":|", 5, 0, "face with a straight mouth"},
        {45, "(W)", 6, 1, "wilted rose"},
        {46, ";)", 0, 1, "winking face"},
        {47, "", 7, 5, "nothing (blank entry)"},
    }};
    return table;
}

Palette::Palette() : Palette(PictureLoader{}) {}

Palette::Palette(const PictureLoader& loadPicture)
{
    const auto& table = paletteTable();
    for (size_t k = 0; k < table.size(); ++k) {
        const PaletteSpec& spec = table[k];
        PaletteEntry& e = m_entries[k];
        e.index = spec.index;
        e.code = spec.code;
        e.column = spec.column;
        e.row = spec.row;
        e.shows = spec.shows;
        if (loadPicture && spec.index != kBlankEntry)
            e.picture = loadPicture(spec);
    }
}

const PaletteEntry* Palette::find(std::string_view code) const
{
    for (const PaletteEntry& e : m_entries) {
        if (e.code == code)
            return &e;
    }
    return nullptr;
}

} // namespace tavolin
