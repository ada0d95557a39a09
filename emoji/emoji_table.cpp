/*
 * Answers lookups in the compiled-in emoji table by index, by sequence and by skin tone. Records
 * hold offsets into one string pool, so the views handed out point into static data and need no
 * freeing. Both searches are binary and rely on the generated order: kByKey sorted by key bytes,
 * kTones by base.
 */
#include "emoji/emoji_table.h"

#include "emoji/emoji_table_data.h"

#include <algorithm>
#include <string>

namespace tavolin {

namespace {

using namespace emoji_data;

std::string_view pooled(std::uint32_t offset)
{
    return std::string_view(kPool + offset);
}

const EmojiRecord& record(int index)
{
    return kRecords[index];
}

std::string withoutSelectors(std::string_view code)
{
    // U+FE0F is EF B8 8F in UTF-8; it never starts inside another character.
    std::string out;
    out.reserve(code.size());
    for (size_t i = 0; i < code.size(); ++i) {
        // compare() stops at the end of the text, so a tail shorter than three bytes simply
        // differs.
        if (code.compare(i, 3, "\xEF\xB8\x8F") == 0) {
            // The loop's ++i passes the third byte.
            i += 2;
            continue;
        }
        out += code[i];
    }
    return out;
}

} // namespace

int emojiCount()
{
    return kRecordCount;
}

EmojiInfo emojiAt(int index)
{
    const EmojiRecord& r = record(index);
    EmojiInfo info;
    info.index = index;
    info.text = pooled(r.text);
    info.name = pooled(r.name);
    info.keywords = pooled(r.keywords);
    info.groupIndex = r.group;
    info.group = kGroups[r.group];
    info.base = r.base;
    info.tone = r.tone;
    info.takesTones = r.takesTones != 0;
    return info;
}

int emojiGroupCount()
{
    return kGroupCount;
}

std::string_view emojiGroupName(int group)
{
    return group >= 0 && group < kGroupCount ? std::string_view(kGroups[group]) : std::string_view();
}

int findEmoji(std::string_view code)
{
    if (code.empty())
        return -1;
    const std::string key = withoutSelectors(code);
    const std::uint16_t* end = kByKey + kRecordCount;
    const std::uint16_t* at = std::lower_bound(kByKey, end, key, [](std::uint16_t i, const std::string& k) {
        return pooled(record(i).key) < std::string_view(k);
    });
    // lower_bound gives the first key not below the sought one, which may be a different emoji,
    // hence the equality test.
    return at != end && pooled(record(*at).key) == key ? *at : -1;
}

int emojiWithTone(int index, int tone)
{
    if (tone < 1 || tone > 5 || index < 0 || index >= kRecordCount || !record(index).takesTones)
        return index;
    const EmojiTones* end = kTones + kToneCount;
    const EmojiTones* at = std::lower_bound(kTones, end, index, [](const EmojiTones& t, int i) { return t.base < i; });
    // Tones count from 1 but the array from 0: tone 3 reads forms[2].
    return at != end && at->base == index ? at->forms[tone - 1] : index;
}

} // namespace tavolin
