#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavolin {

// The names and keywords of the table's emoji in one language, as CLDR's
// annotation files give them (<annotation cp="🦄">Einhorn | Gesicht</annotation>
// and, for the name, the same with type="tts"). English is the table's own;
// another language is read from the files of Debian's unicode-cldr-core.
class EmojiNames {
public:
    // No names: every emoji has none.
    EmojiNames();

    // The table's own English names and keywords.
    static const EmojiNames& english();

    // Adds the annotations of one CLDR file's text. An emoji already named
    // keeps its name, one with keywords its keywords, so the more particular
    // file (de_CH before de, annotations before annotationsDerived) goes
    // first. Text that is no annotation file adds nothing; it never fails.
    void addAnnotations(std::string_view xml);

    // Emoji `index`'s name ("" when this language has none) and keywords
    // ("Einhorn|Gesicht" as the file gives them, "" when none).
    std::string_view name(int index) const;
    std::string_view keywords(int index) const;

    // How many emoji have a name in this language.
    int namedCount() const;

    // The name and keywords of emoji `index` folded for searching: lower
    // case, every run of characters that are no letter or digit one space,
    // keywords each on its own, the name first.
    const std::vector<std::string>& searchTexts(int index) const;

    // Calls `found(index)` for each emoji without skin tones one of whose
    // search texts has a word starting with `prefix` (folded), once or more.
    template <typename F>
    void forEmojiWithWordStarting(std::string_view prefix, F found) const;

private:
    struct Entry {
        std::string name;
        std::string keywords;
        std::vector<std::string> folded; // name, then each keyword
    };
    // One word of a base emoji's search texts: where it stands.
    struct Word {
        std::uint32_t emoji;
        std::uint32_t text;
        std::uint32_t offset;
        std::uint32_t length;
    };
    void fold(Entry& entry) const;
    void makeIndex();
    std::string_view wordText(const Word& w) const
    {
        return std::string_view(m_entries[w.emoji].folded[w.text]).substr(w.offset, w.length);
    }
    std::vector<Entry> m_entries;
    std::vector<Word> m_words; // sorted by their text, so a prefix finds a run of them
};

template <typename F>
void EmojiNames::forEmojiWithWordStarting(std::string_view prefix, F found) const
{
    auto at = std::lower_bound(m_words.begin(), m_words.end(), prefix,
                               [this](const Word& w, std::string_view p) { return wordText(w) < p; });
    for (; at != m_words.end() && wordText(*at).starts_with(prefix); ++at)
        found(int(at->emoji));
}

// Text folded for searching, as EmojiNames::searchTexts folds it.
std::string foldForSearch(std::string_view text);

// The language of the user's messages from the environment (LC_ALL, then
// LC_MESSAGES, then LANG), as CLDR's file names spell it, with the script
// that the locale's modifier or its territory gives: "de_DE.UTF-8@euro"
// gives "de_DE", "sr_RS@latin" "sr_Latn_RS", "zh_TW" "zh_Hant_TW"; "" for
// none, "C" or "POSIX".
std::string messageLocale();

// The CLDR files to read for `locale`, most particular first, as CLDR's
// locales inherit: "de_CH" gives annotations/de_CH.xml,
// annotationsDerived/de_CH.xml, annotations/de.xml, annotationsDerived/de.xml
// under `cldrFolder`; a script other than the language's usual one stops
// there ("zh_Hant_HK": zh_Hant_HK, zh_Hant, never the simplified zh). None
// for English, whose names are compiled in, nor for a locale that is no
// language name.
std::vector<std::string> annotationFiles(const std::string& cldrFolder, const std::string& locale);

// The names of `locale` read from its CLDR files under `cldrFolder` (the
// files that exist; each at most 16 MiB). Fewer names, or none, when files
// are missing or damaged.
EmojiNames readEmojiNames(const std::string& cldrFolder, const std::string& locale);

// Where Debian puts CLDR's common data.
std::string defaultCldrFolder();

// The emoji without skin tones (those a picker shows) whose names or keywords,
// in English or in one of `languages`, match `query`, best first. Case and
// the characters between words do not count, nor the order of the query's
// words. First an emoji whose name is the query; then those whose name holds
// every word of the query as a whole word; then those whose name has a word
// starting with each; then the same of the keywords (one that is the query,
// then every word whole, then every word starting one, in the name and
// keywords together). Within each, shorter names first, then the table's
// order; an emoji ranks by its best language. An empty query gives them all.
std::vector<int> searchEmoji(std::string_view query, const std::vector<const EmojiNames*>& languages);

// The names in the user's language (messageLocale()), read from
// defaultCldrFolder() on the first call, later calls giving the same; null
// when the language is English or has no names there.
const EmojiNames* userEmojiNames();

} // namespace tavolin
