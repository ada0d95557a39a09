// Feeds any bytes to the emoji table's lookups: as a cell's code (what a
// loaded or pasted cell looks up) and as a search of the picker.
#include "emoji/emoji_table.h"

#include <cstdint>
#include <cstdlib>
#include <set>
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A code finds the emoji it is, variation selectors aside, or none.
    const int found = tavolin::findEmoji(text);
    if (found >= 0 && withoutSelectors(tavolin::emojiAt(found).text) != withoutSelectors(text))
        std::abort();
    if (found < -1 || found >= tavolin::emojiCount())
        std::abort();

    // A search gives bases without tones, each once, and their toned forms
    // are forms of them.
    const std::vector<int> results = tavolin::searchEmoji(text);
    std::set<int> seen;
    const int tone = size ? data[0] % 7 : 0;
    for (int e : results) {
        if (e < 0 || e >= tavolin::emojiCount() || !seen.insert(e).second || tavolin::emojiAt(e).base != e)
            std::abort();
        const int toned = tavolin::emojiWithTone(e, tone);
        if (toned < 0 || toned >= tavolin::emojiCount() || tavolin::emojiAt(toned).base != e)
            std::abort();
    }
    return 0;
}
