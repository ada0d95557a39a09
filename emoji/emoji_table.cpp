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

// Whether every query word starts one of `words`.
bool everyWordStarts(const std::vector<std::string>& query, const std::vector<std::string>& words)
{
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

// What a search compares of each emoji that is no toned form, made once.
struct Searchable {
    int index;
    std::string name;                   // lower case
    std::vector<std::string> nameWords; // the words of the name
    std::vector<std::string> allWords;  // and of the keywords
};

const std::vector<Searchable>& searchables()
{
    static const std::vector<Searchable> all = [] {
        std::vector<Searchable> made;
        for (int i = 0; i < kRecordCount; ++i) {
            const EmojiRecord& r = record(i);
            if (r.base != i)
                continue;
            Searchable s{i, lowerCase(pooled(r.name)), wordsOf(pooled(r.name)), {}};
            s.allWords = wordsOf(std::string(pooled(r.name)) + " " + std::string(pooled(r.keywords)));
            made.push_back(std::move(s));
        }
        return made;
    }();
    return all;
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
    for (const Searchable& s : searchables()) {
        const int i = s.index;
        if (words.empty()) {
            ranks[0].push_back(i);
            continue;
        }
        if (s.name == whole)
            ranks[0].push_back(i);
        else if (s.name.starts_with(whole))
            ranks[1].push_back(i);
        else if (everyWordStarts(words, s.nameWords))
            ranks[2].push_back(i);
        else if (everyWordStarts(words, s.allWords))
            ranks[3].push_back(i);
    }
    std::vector<int> found;
    for (const auto& rank : ranks)
        found.insert(found.end(), rank.begin(), rank.end());
    return found;
}

} // namespace tavolin
