/*
 * Maps an emoji to its shortcode by binary search in a generated list sorted by emoji bytes, and
 * lists the entries by index.
 */
#include "emoji/shortcodes.h"

#include "emoji/shortcodes_data.h"

#include <algorithm>
#include <string>

namespace tavolin {

using namespace shortcode_data;

std::string_view shortcodeOf(std::string_view emoji)
{
    // The list's keys carry no variation selectors, so they must go before comparing bytes, or
    // "❤️" would miss its entry.
    std::string key;
    key.reserve(emoji.size());
    for (size_t i = 0; i < emoji.size(); ++i) {
        if (emoji.compare(i, 3, "\xEF\xB8\x8F") == 0) { // U+FE0F
            i += 2;
            continue;
        }
        key += emoji[i];
    }
    const Shortcode* end = kShortcodes + kShortcodeCount;
    const Shortcode* at = std::lower_bound(kShortcodes, end, key, [](const Shortcode& s, const std::string& k) {
        return std::string_view(s.emoji) < std::string_view(k);
    });
    return at != end && std::string_view(at->emoji) == key ? std::string_view(at->code) : std::string_view();
}

int shortcodeCount()
{
    return kShortcodeCount;
}

std::string_view shortcodeEmojiAt(int index)
{
    // The index is not checked: it must be from 0 to shortcodeCount() - 1.
    return kShortcodes[index].emoji;
}

std::string_view shortcodeAt(int index)
{
    return kShortcodes[index].code;
}

} // namespace tavolin
