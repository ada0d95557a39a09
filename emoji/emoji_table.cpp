#include "emoji/emoji_table.h"

#include "emoji/emoji_table_data.h"

#include <algorithm>
#include <array>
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
        if (code.compare(i, 3, "\xEF\xB8\x8F") == 0) {
            i += 2;
            continue;
        }
        out += code[i];
    }
    return out;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool wordByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The words of a text, lower case.
std::vector<std::string> wordsOf(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (wordByte(c)) {
            word += lower(c);
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

// Whether every query word starts some word of `text`.
bool everyWordStarts(const std::vector<std::string>& query, std::string_view text)
{
    const std::vector<std::string> words = wordsOf(text);
    return std::all_of(query.begin(), query.end(), [&](const std::string& q) {
        return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return w.starts_with(q); });
    });
}

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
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
    return at != end && pooled(record(*at).key) == key ? *at : -1;
}

int emojiWithTone(int index, int tone)
{
    if (tone < 1 || tone > 5 || index < 0 || index >= kRecordCount || !record(index).takesTones)
        return index;
    const EmojiTones* end = kTones + kToneCount;
    const EmojiTones* at = std::lower_bound(kTones, end, index, [](const EmojiTones& t, int i) { return t.base < i; });
    return at != end && at->base == index ? at->forms[tone - 1] : index;
}

std::vector<int> searchEmoji(std::string_view query)
{
    const std::vector<std::string> words = wordsOf(query);
    const std::string whole = lowerCase(query);
    std::array<std::vector<int>, 4> ranks;
    for (int i = 0; i < kRecordCount; ++i) {
        const EmojiRecord& r = record(i);
        if (r.base != i)
            continue;
        if (words.empty()) {
            ranks[0].push_back(i);
            continue;
        }
        const std::string name = lowerCase(pooled(r.name));
        if (name == whole)
            ranks[0].push_back(i);
        else if (name.starts_with(whole))
            ranks[1].push_back(i);
        else if (everyWordStarts(words, name))
            ranks[2].push_back(i);
        else if (everyWordStarts(words, std::string(name) + " " + std::string(pooled(r.keywords))))
            ranks[3].push_back(i);
    }
    std::vector<int> found;
    for (const auto& rank : ranks)
        found.insert(found.end(), rank.begin(), rank.end());
    return found;
}

} // namespace tavolin
