/*
 * Looks up emoji names in two tables per list, `written` from emoji to name and `read` from name
 * to emoji, by binary search on the key's bytes. The views returned point into those compiled-in
 * tables, and an empty one means no match.
 */
#include "emoji/chat_names.h"

#include "emoji/chat_names_data.h"

#include <algorithm>
#include <string>

namespace tavolin {

namespace {

using chat_name_data::Entry;
using chat_name_data::NameTables;

const NameTables& tables(NameList list)
{
    return list == NameList::Slack ? chat_name_data::kSlack : chat_name_data::kGitHub;
}

std::string_view valueOf(const Entry* begin, int count, std::string_view key)
{
    const Entry* end = begin + count;
    const Entry* at = std::lower_bound(begin, end, key,
                                       [](const Entry& e, std::string_view k) { return std::string_view(e.key) < k; });
    // lower_bound gives the first key not below `key`, which need not equal it, hence the
    // comparison.
    return at != end && std::string_view(at->key) == key ? std::string_view(at->value) : std::string_view();
}

} // namespace

std::string_view chatNameOf(std::string_view emoji, NameList list)
{
    std::string key;
    key.reserve(emoji.size());
    for (size_t i = 0; i < emoji.size(); ++i) {
        if (emoji.compare(i, 3, "\xEF\xB8\x8F") == 0) { // U+FE0F
            // With the loop's ++i this passes over all three bytes of the selector.
            i += 2;
            continue;
        }
        key += emoji[i];
    }
    const NameTables& t = tables(list);
    return key.empty() ? std::string_view() : valueOf(t.written, t.writtenCount, key);
}

std::string_view emojiNamed(std::string_view name, NameList list)
{
    const NameTables& t = tables(list);
    return valueOf(t.read, t.readCount, name);
}

int chatNameCount(NameList list)
{
    return tables(list).writtenCount;
}

std::string_view chatNameEmojiAt(NameList list, int index)
{
    // `index` must be from 0 to chatNameCount(list) - 1; it is not checked.
    return tables(list).written[index].key;
}

std::string_view chatNameAt(NameList list, int index)
{
    return tables(list).written[index].value;
}

} // namespace tavolin
