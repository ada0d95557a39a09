// Feeds any bytes to the emoji table's lookups: as a cell's code (what a
// loaded or pasted cell looks up) and as a search of the picker.
#include "emoji/emoji_table.h"

#include <cstdint>
#include <cstdlib>
#include <array>
#include <vector>
#include <string>

namespace {

std::string withoutSelectors(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "\xEF\xB8\x8F") == 0)
            i += 2;
        else
            out += text[i];
    }
    return out;
}

// What the checks compare with, made once: each emoji's base, and each
// base's form in each tone.
struct Table {
    int count = tavolin::emojiCount();
    std::vector<int> base;
    std::vector<std::array<int, 7>> toned;
    Table()
    {
        for (int e = 0; e < count; ++e) {
            base.push_back(tavolin::emojiAt(e).base);
            std::array<int, 7> forms{};
            for (int tone = 0; tone < 7; ++tone)
                forms[static_cast<size_t>(tone)] = tavolin::emojiWithTone(e, tone);
            toned.push_back(forms);
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Table table;
    static std::vector<char> seen(static_cast<size_t>(table.count), 0);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A code finds the emoji it is, variation selectors aside, or none.
    const int found = tavolin::findEmoji(text);
    if (found < -1 || found >= table.count)
        std::abort();
    if (found >= 0 && withoutSelectors(tavolin::emojiAt(found).text) != withoutSelectors(text))
        std::abort();

    // A search gives bases without tones, each once, and their toned forms
    // are forms of them.
    const std::vector<int> results = tavolin::searchEmoji(text);
    const size_t tone = size ? data[0] % 7 : 0;
    bool twice = false;
    for (int e : results) {
        if (e < 0 || e >= table.count || table.base[static_cast<size_t>(e)] != e)
            std::abort();
        twice = twice || seen[static_cast<size_t>(e)];
        seen[static_cast<size_t>(e)] = 1;
        const int toned = table.toned[static_cast<size_t>(e)][tone];
        if (toned < 0 || toned >= table.count || table.base[static_cast<size_t>(toned)] != e)
            std::abort();
    }
    for (int e : results)
        seen[static_cast<size_t>(e)] = 0;
    if (twice)
        std::abort();
    return 0;
}
