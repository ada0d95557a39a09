// The emoji search: the query's words against the names and keywords of
// every language in use, ranked as people mean them.
#include "emoji/emoji_names.h"

#include "emoji/emoji_table.h"

#include <algorithm>
#include <cstdint>

namespace tavolin {

namespace {

// Where `word` stands in folded `text` at a word's start: 1 as a whole
// word, 2 as the start of a longer one, 0 not at all.
int wordMatch(std::string_view text, std::string_view word)
{
    int best = 0;
    for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        if (at > 0 && text[at - 1] != ' ')
            continue;
        const size_t end = at + word.size();
        if (end == text.size() || text[end] == ' ')
            return 1;
        best = 2;
    }
    return best;
}

// How well each of `words` stands in `text`: 1 all whole, 2 all at least
// starting a word, 0 some not at all.
int allWordsMatch(std::string_view text, const std::vector<std::string_view>& words)
{
    int worst = 1;
    for (std::string_view w : words) {
        const int m = wordMatch(text, w);
        if (m == 0)
            return 0;
        worst = std::max(worst, m);
    }
    return worst;
}

constexpr int kNoMatch = 1 << 30;

size_t letterCount(std::string_view text)
{
    return size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The rank of one emoji's texts (its name first) for the query: lower is
// better; kNoMatch when they do not match.
int rankOf(const std::vector<std::string>& texts, const std::string& query, const std::vector<std::string_view>& words)
{
    if (texts.empty() || texts.front().empty())
        return kNoMatch;
    const std::string& name = texts.front();
    // Shorter names first, by the letters beyond the query's, counted in
    // steps of four (0-3, 4-7, ...) so that names alike in length go by
    // whether a keyword is the query itself ("heart" of "red heart", not of
    // "broken heart"), then by the table's order (everyday emoji first
    // within their groups): "face with tears of joy" before "cat with tears
    // of joy".
    const size_t extra = letterCount(name) - std::min(letterCount(name), letterCount(query));
    const int band = int(std::min<size_t>(extra / 4, 2047));
    const bool keywordIsQuery = std::find(texts.begin() + 1, texts.end(), query) != texts.end();
    auto ranked = [&](int tier) { return tier * 4096 + band * 2 + (keywordIsQuery ? 0 : 1); };
    if (name == query)
        return ranked(0);
    if (const int m = allWordsMatch(name, words))
        return ranked(m); // 1 whole words, 2 word starts
    // The keywords: one that is the query, then every word whole, then every
    // word starting one, where the name and keywords together hold them.
    if (keywordIsQuery)
        return ranked(3);
    int worst = 1;
    for (std::string_view w : words) {
        int best = 0;
        for (const std::string& t : texts) {
            const int m = wordMatch(t, w);
            if (m != 0 && (best == 0 || m < best))
                best = m;
            if (best == 1)
                break;
        }
        if (best == 0)
            return kNoMatch;
        worst = std::max(worst, best);
    }
    return ranked(3 + worst);
}

} // namespace

std::vector<int> searchEmoji(std::string_view query, const std::vector<const EmojiNames*>& languages)
{
    const std::string folded = foldForSearch(query);
    std::vector<std::string_view> words;
    for (size_t at = 0; at < folded.size();) {
        const size_t space = std::min(folded.find(' ', at), folded.size());
        words.emplace_back(std::string_view(folded).substr(at, space - at));
        at = space + 1;
    }
    const int count = emojiCount();
    std::vector<int> out;
    if (words.empty()) {
        for (int i = 0; i < count; ++i)
            if (emojiAt(i).base == i)
                out.push_back(i);
        return out;
    }
    // In each language, only the emoji whose words start with every query
    // word (found in its sorted words) are ranked; each keeps its best rank.
    std::vector<int> best(size_t(count), kNoMatch);
    std::vector<std::uint32_t> hits(size_t(count), 0); // how many query words so far, this language
    std::vector<int> candidates;
    std::vector<const EmojiNames*> all{&EmojiNames::english()};
    for (const EmojiNames* language : languages)
        if (language)
            all.push_back(language);
    for (const EmojiNames* language : all) {
        std::fill(hits.begin(), hits.end(), 0);
        candidates.clear();
        for (size_t w = 0; w < words.size(); ++w) {
            language->forEmojiWithWordStarting(words[w], [&](int e) {
                if (hits[size_t(e)] != w)
                    return;
                hits[size_t(e)] = std::uint32_t(w + 1);
                if (w + 1 == words.size())
                    candidates.push_back(e);
            });
        }
        for (int e : candidates)
            best[size_t(e)] = std::min(best[size_t(e)], rankOf(language->searchTexts(e), folded, words));
    }
    std::vector<std::pair<int, int>> found; // rank, emoji
    for (int i = 0; i < count; ++i)
        if (best[size_t(i)] != kNoMatch)
            found.emplace_back(best[size_t(i)], i);
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out.reserve(found.size());
    for (const auto& f : found)
        out.push_back(f.second);
    return out;
}

std::vector<int> searchEmoji(std::string_view query)
{
    return searchEmoji(query, {});
}

} // namespace tavolin
