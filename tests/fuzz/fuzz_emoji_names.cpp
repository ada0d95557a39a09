// Feeds any bytes to the reader of CLDR's annotation files (the names of
// another language, read from outside the program), then searches with what
// it read.
#include "emoji/emoji_names.h"
#include "emoji/emoji_table.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tavolin::EmojiNames names;
    names.addAnnotations(text);
    const int count = tavolin::emojiCount();
    if (names.namedCount() < 0 || names.namedCount() > count)
        std::abort();
    std::string query;
    for (int i = 0; i < count; ++i) {
        // Folded texts are folded for good, and hold no empty word.
        for (const std::string& folded : names.searchTexts(i))
            if (tavolin::foldForSearch(folded) != folded || folded.find("  ") != std::string::npos)
                std::abort();
        if (query.empty() && !names.name(i).empty() && tavolin::emojiAt(i).base == i)
            query = std::string(names.name(i));
    }
    // A search in that language too gives bases without tones, each once; a
    // base's name read is found by itself.
    const std::vector<int> found = tavolin::searchEmoji(query.empty() ? text.substr(0, 64) : query, {&names});
    std::set<int> seen;
    for (int e : found)
        if (e < 0 || e >= count || !seen.insert(e).second || tavolin::emojiAt(e).base != e)
            std::abort();
    if (!query.empty() && !tavolin::foldForSearch(query).empty() && found.empty())
        std::abort();
    return 0;
}
