/*
 * Keeps a name, keywords and folded search texts for each emoji of the table, with a sorted index
 * of the words in those texts. english() fills them from the built-in table; userEmojiNames()
 * takes the locale from messageLocale(), has annotationFiles() list the CLDR files for it from the
 * most to the least specific, and feeds those that can be read to addAnnotations(), where the
 * first text found for an emoji stays. An entry is folded after its text is set, and the index is
 * made after the folding, since it holds positions in the folded texts.
 */
#include "emoji/emoji_names.h"

#include "base/utf8.h"
#include "emoji/emoji_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tavolin {

namespace {

// 16 MiB; readSmallFile() refuses a larger file before reading it.
constexpr std::uintmax_t kMaxAnnotationFile = 16u << 20;

// Lower case for the alphabets CLDR names emoji in that have case: Latin,
// Greek, Cyrillic, Armenian.
char32_t lowerCase(char32_t c)
{
    // 0xD7 is the multiplication sign, which stands among the capitals but has no lower case.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    // Capitals are even here and their small letters the odd code after, so setting the lowest bit
    // maps 0x100 to 0x101 and leaves 0x101 alone.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x1E00 && c <= 0x1EFF))
        return c | 1;
    // In these stretches the capitals are the odd codes: 0x139 becomes 0x13A, and 0x13A stays.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c + 1 : c;
    // The one capital here whose small letter lies back in Latin-1.
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20;
    // Both small sigmas become one, so a word matches whether or not the letter ends it.
    if (c == 0x3C2)
        return 0x3C3; // final sigma
    if (c == 0x386)
        return 0x3AC;
    // The accented Greek capitals lie at other distances from their small letters than the plain
    // ones: 0x388 + 0x25 = 0x3AD here, 0x38E + 0x3F = 0x3CD below.
    if (c >= 0x388 && c <= 0x38A)
        return c + 0x25;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 0x3F;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    // Even and odd pairs again. The codes from 0x4C0 to 0x4CF are left out, as the pairs there do
    // not start on even codes.
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return c | 1;
    if (c >= 0x531 && c <= 0x556)
        return c + 0x30;
    return c;
}

// Appends `c` folded: lower case, and a Latin letter with a diacritic as
// the letters people type for it ("é" as "e", "œ" as "oe", "ß" as "ss"), so
// "coeur" finds "cœur".
void appendFolded(std::string& out, char32_t c)
{
    // Lower case first, so the tables below need to be right for small letters only.
    c = lowerCase(c);
    // U+00E0 to U+00FF, then U+0100 to U+017F; "." keeps the letter, a digit
    // names a two-letter spelling.
    static constexpr std::string_view kLatin1 = "aaaaaa1ceeeeiiiidnooooo.ouuuuy2y";
    static constexpr std::string_view kExtendedA =
        "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii33jjkkkllllllllllnnnnnnnnnoooooo44rrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
    // Found by the digit less one: "œ" is U+0153, entry 0x53 of kExtendedA is '4', and kPairs[3]
    // is "oe".
    static constexpr std::string_view kPairs[] = {"ae", "th", "ij", "oe"};
    char folded = 0;
    if (c >= 0xE0 && c <= 0xFF)
        folded = kLatin1[c - 0xE0];
    else if (c >= 0x100 && c <= 0x17F)
        folded = kExtendedA[c - 0x100];
    else if (c == 0xDF) {
        out += "ss";
        return;
    }
    // `folded` is still 0 for a character outside both tables, so ASCII, Greek or Cyrillic goes to
    // the last branch and is written in lower case only, as is a letter marked ".".
    if (folded >= '1' && folded <= '4')
        out += kPairs[folded - '1'];
    else if (folded >= 'a' && folded <= 'z')
        out += folded;
    else
        appendUtf8(out, c);
}

// Whether `c` belongs to a word: letters, digits and marks of any script,
// not punctuation, spaces or symbols of the common blocks.
bool inWord(char32_t c)
{
    if (c < 0x80)
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Of the Latin-1 signs only the two ordinal indicators and the micro sign count as letters.
    if (c < 0xC0)
        return c == 0xAA || c == 0xB5 || c == 0xBA;
    // U+FFFD is what foldForSearch() makes of an ill-formed byte, so such a byte parts words
    // instead of joining them.
    if (c == 0xD7 || c == 0xF7 || c == 0xFFFD)
        return false;
    // Blocks of punctuation and symbols, the full-width forms of ASCII punctuation, and single
    // marks of Armenian, Hebrew, Arabic, Devanagari and Thai. What is not listed counts as part of
    // a word, so a script not thought of here stays searchable.
    if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFE10 && c <= 0xFE6F)
        || (c >= 0xFF00 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40)
        || (c >= 0xFF5B && c <= 0xFF65) || c == 0x55D || c == 0x589 || c == 0x5BE || c == 0x60C || c == 0x61B
        || c == 0x61F || c == 0x6D4 || c == 0x964 || c == 0x965 || c == 0xE2F)
        return false;
    return true;
}

std::string trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// XML text with its character and entity references replaced; an unknown
// or ill-formed reference is kept as it stands.
std::string unescaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const size_t amp = text.find('&', at);
        out.append(text.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at));
        if (amp == std::string_view::npos)
            break;
        const size_t semi = text.find(';', amp);
        // A semicolon more than 12 bytes on is taken to belong to the text, not to a reference;
        // the longest useful one, "#x10FFFF", is far shorter. An empty `ref` matches nothing below
        // and leaves `c` at 0, which stands for no reference.
        const std::string_view ref =
            semi == std::string_view::npos || semi - amp > 12 ? std::string_view() : text.substr(amp + 1, semi - amp - 1);
        char32_t c = 0;
        if (ref == "amp")
            c = '&';
        else if (ref == "lt")
            c = '<';
        else if (ref == "gt")
            c = '>';
        else if (ref == "quot")
            c = '"';
        else if (ref == "apos")
            c = '\'';
        else if (ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x' || ref[1] == 'X';
            // For "&#x1F600;" the digits are "1F600", read in base 16; without the x they would be
            // read in base 10.
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            std::uint32_t value = 0;
            bool ok = !digits.empty();
            for (char d : digits) {
                const int v = d >= '0' && d <= '9'               ? d - '0'
                              : hex && d >= 'a' && d <= 'f'      ? d - 'a' + 10
                              : hex && d >= 'A' && d <= 'F'      ? d - 'A' + 10
                                                                 : -1;
                // Checked before multiplying: a value of at most 0x10FFFF times 16 plus 15 still
                // fits 32 bits, so no run of digits can overflow.
                if (v < 0 || value > 0x10FFFF) {
                    ok = false;
                    break;
                }
                value = value * (hex ? 16 : 10) + std::uint32_t(v);
            }
            // Zero, surrogates and values past the last code point are no characters.
            if (ok && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
                c = value;
        }
        if (c == 0) {
            out += '&';
            // Goes on right after the ampersand, so a reference further along is still replaced:
            // "&foo &lt;" becomes "&foo <".
            at = amp + 1;
            continue;
        }
        appendUtf8(out, c);
        at = semi + 1;
    }
    return out;
}

// The value of attribute `name` in a start tag's attributes; "" when absent.
std::string attribute(std::string_view attributes, std::string_view name)
{
    size_t at = 0;
    while (at < attributes.size()) {
        while (at < attributes.size() && (attributes[at] == ' ' || attributes[at] == '\t' || attributes[at] == '\n'
                                          || attributes[at] == '\r'))
            ++at;
        const size_t eq = attributes.find('=', at);
        if (eq == std::string_view::npos)
            return {};
        const std::string_view key = attributes.substr(at, eq - at);
        size_t open = eq + 1;
        while (open < attributes.size() && attributes[open] == ' ')
            ++open;
        if (open >= attributes.size() || (attributes[open] != '"' && attributes[open] != '\''))
            return {};
        const size_t close = attributes.find(attributes[open], open + 1);
        if (close == std::string_view::npos)
            return {};
        // Compared trimmed, as white space may stand between the name and the equals sign.
        if (trimmed(key) == name)
            return unescaped(attributes.substr(open + 1, close - open - 1));
        // Skips the whole quoted value, so an equals sign or a name inside it is not taken for an
        // attribute.
        at = close + 1;
    }
    return {};
}

// Keywords "a | b |c" as "a|b|c", empty ones left out.
std::string keywordList(std::string_view text)
{
    std::string out;
    size_t at = 0;
    while (at <= text.size()) {
        size_t bar = text.find('|', at);
        if (bar == std::string_view::npos)
            bar = text.size();
        const std::string word = trimmed(text.substr(at, bar - at));
        if (!word.empty()) {
            if (!out.empty())
                out += '|';
            out += word;
        }
        // After the last word `bar` is the text's size, so this goes one past it and ends the
        // loop.
        at = bar + 1;
    }
    return out;
}

// Accepts what may become part of a file name in annotationFiles(): neither "/" nor "." gets
// through, and at most 32 characters do. "pt_BR" and "zh_Hant_TW" pass; "C", "de_" and "de__AT" do
// not.
bool isLocaleName(std::string_view locale)
{
    // A language of two or three letters, then parts of letters and digits.
    size_t letters = 0;
    while (letters < locale.size() && locale[letters] >= 'a' && locale[letters] <= 'z')
        ++letters;
    if (letters < 2 || letters > 3)
        return false;
    for (size_t i = letters; i < locale.size(); ++i) {
        const char c = locale[i];
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // An underscore must have something after it and no other underscore before it. `i` is at
        // least 2 here, so locale[i - 1] exists.
        if (!(alnum || (c == '_' && i + 1 < locale.size() && locale[i - 1] != '_')))
            return false;
    }
    return locale.size() <= 32;
}

// False for a file that is missing, too large or no regular file, which is an ordinary result for
// a locale without files of its own. `out` is replaced, not added to, so one string can serve for
// several files.
bool readSmallFile(const std::string& path, std::string& out)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxAnnotationFile)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

std::string foldForSearch(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    bool space = false;
    while (at < text.size()) {
        // decodeUtf8() moves `at` on; nothing else in the loop does.
        char32_t c = decodeUtf8(text, at);
        if (c == kNotUtf8)
            c = 0xFFFD; // an ill-formed byte, as the replacement character
        if (!inWord(c)) {
            // The space is written only when another word follows, so words are parted by exactly
            // one and none stands at either end: " Thumbs-up! " becomes "thumbs up". makeIndex()
            // splits the texts by this rule.
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        appendFolded(out, c);
    }
    return out;
}

// One entry for each emoji of the table, at the same index, with no names yet.
EmojiNames::EmojiNames() : m_entries(size_t(emojiCount())) {}

// Built from the table on the first call and shared by later ones.
const EmojiNames& EmojiNames::english()
{
    static const EmojiNames names = [] {
        EmojiNames n;
        for (int i = 0; i < emojiCount(); ++i) {
            const EmojiInfo info = emojiAt(i);
            Entry& e = n.m_entries[size_t(i)];
            e.name = info.name;
            e.keywords = info.keywords;
            n.fold(e);
        }
        n.makeIndex();
        return n;
    }();
    return names;
}

void EmojiNames::fold(Entry& entry) const
{
    entry.folded.clear();
    // The name goes first even when it is empty, so text 0 is the name and the later ones are
    // keywords. A keyword that folds to the same text as the name is left out.
    entry.folded.push_back(foldForSearch(entry.name));
    std::string_view words = entry.keywords;
    while (!words.empty()) {
        // Without another bar, find() gives npos and min() makes it the rest of the text. For "b"
        // `bar` is 1, and the second min() below removes 1 character, not 2.
        const size_t bar = std::min(words.find('|'), words.size());
        std::string folded = foldForSearch(words.substr(0, bar));
        if (!folded.empty() && folded != entry.folded.front())
            entry.folded.push_back(std::move(folded));
        words.remove_prefix(std::min(bar + 1, words.size()));
    }
}

// Rebuilds the index from nothing. A word is stored as numbers (emoji, text, offset, length)
// rather than as a pointer, so the index stays right when the whole object is copied or moved, but
// it must be made again once a folded text changes.
void EmojiNames::makeIndex()
{
    m_words.clear();
    for (size_t e = 0; e < m_entries.size(); ++e) {
        if (emojiAt(int(e)).base != int(e))
            continue; // searches list bases only
        const std::vector<std::string>& texts = m_entries[e].folded;
        for (size_t t = 0; t < texts.size(); ++t) {
            const std::string& text = texts[t];
            for (size_t at = 0; at < text.size();) {
                // "thumbs up" gives offset 0 with length 6 and offset 7 with length 2; an empty
                // text gives no words.
                const size_t space = std::min(text.find(' ', at), text.size());
                m_words.push_back({std::uint32_t(e), std::uint32_t(t), std::uint32_t(at), std::uint32_t(space - at)});
                at = space + 1;
            }
        }
    }
    // In order of their text, words with the same beginning stand next to each other, as a binary
    // search needs.
    std::sort(m_words.begin(), m_words.end(), [this](const Word& a, const Word& b) { return wordText(a) < wordText(b); });
}

// Scans for annotation elements without parsing the XML as a whole. It only fills what is still
// empty, so with several files the more specific must be added first.
void EmojiNames::addAnnotations(std::string_view xml)
{
    static constexpr std::string_view kOpen = "<annotation";
    static constexpr std::string_view kClose = "</annotation>";
    size_t at = 0;
    while (at < xml.size()) {
        const size_t lt = xml.find('<', at);
        if (lt == std::string_view::npos)
            break;
        // Passed over whole, so an element inside a comment is not read; an unclosed comment ends
        // the scan.
        if (xml.compare(lt, 4, "<!--") == 0) {
            const size_t end = xml.find("-->", lt + 4);
            at = end == std::string_view::npos ? xml.size() : end + 3;
            continue;
        }
        // Moved on before the checks, so each `continue` below makes progress.
        at = lt + 1;
        if (xml.compare(lt, kOpen.size(), kOpen) != 0 || lt + kOpen.size() >= xml.size())
            continue;
        const char after = xml[lt + kOpen.size()];
        if (after != ' ' && after != '\t' && after != '\n' && after != '\r')
            continue; // <annotations>
        const size_t gt = xml.find('>', lt);
        if (gt == std::string_view::npos)
            break;
        at = gt + 1;
        // It has no closing tag, and looking for one would swallow the next element.
        if (xml[gt - 1] == '/')
            continue; // an empty element
        const size_t close = xml.find(kClose, gt);
        if (close == std::string_view::npos)
            break;
        at = close + kClose.size();
        const std::string_view attributes = xml.substr(lt + kOpen.size(), gt - lt - kOpen.size());
        const std::string cp = attribute(attributes, "cp");
        const int index = findEmoji(cp);
        // The files may annotate characters that the emoji table does not have.
        if (index < 0)
            continue;
        const std::string text = trimmed(unescaped(xml.substr(gt + 1, close - gt - 1)));
        // Leaving the entry empty lets a less specific file, added later, supply the text.
        if (text.empty() || text == "↑↑↑")
            continue; // CLDR's "inherited" mark
        Entry& e = m_entries[size_t(index)];
        if (attribute(attributes, "type") == "tts") {
            // A name from an earlier file stays: what "de_CH" gave is not replaced by "de".
            if (!e.name.empty())
                continue;
            e.name = text;
        } else {
            if (!e.keywords.empty())
                continue;
            e.keywords = keywordList(text);
        }
        // Name and keywords come in separate elements, so the entry is folded again after either;
        // the index waits until all are read.
        fold(e);
    }
    makeIndex();
}

// The view points into the entry, so it is good only while this object lives and the name is not
// changed. An index out of range gives an empty view.
std::string_view EmojiNames::name(int index) const
{
    return index >= 0 && index < int(m_entries.size()) ? std::string_view(m_entries[size_t(index)].name)
                                                       : std::string_view();
}

std::string_view EmojiNames::keywords(int index) const
{
    return index >= 0 && index < int(m_entries.size()) ? std::string_view(m_entries[size_t(index)].keywords)
                                                       : std::string_view();
}

int EmojiNames::namedCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.name.empty(); }));
}

const std::vector<std::string>& EmojiNames::searchTexts(int index) const
{
    // Gives an index out of range something lasting to refer to, as the result is a reference.
    static const std::vector<std::string> none;
    return index >= 0 && index < int(m_entries.size()) ? m_entries[size_t(index)].folded : none;
}

namespace {

// A part of a locale that is a script: four letters, the first a capital.
bool isScript(std::string_view part)
{
    // "Hant" is one; "TW" and "1996" are not.
    return part.size() == 4 && part[0] >= 'A' && part[0] <= 'Z' &&
           std::all_of(part.begin() + 1, part.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The script a glibc locale's modifier names ("sr_RS@latin"); "" for the
// modifiers that name none ("@euro", "@valencia").
std::string_view scriptOfModifier(std::string_view modifier)
{
    constexpr std::pair<std::string_view, std::string_view> kScripts[] = {
        {"latin", "Latn"}, {"cyrillic", "Cyrl"}, {"devanagari", "Deva"}, {"arabic", "Arab"}};
    for (const auto& [name, script] : kScripts)
        if (modifier == name)
            return script;
    return {};
}

// Where a language is written in another script than its usual one in a
// territory (CLDR's likely subtags), for the languages CLDR names emoji in
// in more than one script.
struct TerritoryScript {
    std::string_view language, territory, script;
};
constexpr TerritoryScript kTerritoryScripts[] = {
    {"zh", "TW", "Hant"}, {"zh", "HK", "Hant"}, {"zh", "MO", "Hant"}, {"yue", "CN", "Hans"},
    {"pa", "PK", "Arab"}, {"sr", "ME", "Latn"},
};

// The script each language of several is usually written in (CLDR's files
// without a script are in it). A locale in another script takes nothing of
// the language's own files: "zh_Hant" is no "zh", whose names are simplified.
constexpr std::pair<std::string_view, std::string_view> kUsualScripts[] = {
    {"zh", "Hans"}, {"yue", "Hant"}, {"sr", "Cyrl"}, {"pa", "Guru"}, {"hi", "Deva"}, {"uz", "Latn"},
    {"bs", "Latn"}, {"az", "Latn"},  {"ha", "Latn"}, {"ks", "Arab"}, {"sd", "Arab"}, {"mn", "Cyrl"},
    {"be", "Cyrl"}, {"kk", "Cyrl"},  {"ky", "Cyrl"}, {"tg", "Cyrl"}, {"tt", "Cyrl"}, {"ff", "Latn"},
};

// False also for a language not in the table, so a locale of such a language that names a script
// does not fall back to the files without one.
bool usualScript(std::string_view language, std::string_view script)
{
    for (const auto& [l, s] : kUsualScripts)
        if (l == language)
            return s == script;
    return false;
}

} // namespace

std::string messageLocale()
{
    std::string value;
    // In the order POSIX gives them: LC_ALL outranks LC_MESSAGES, and that LANG. One set to
    // nothing counts as not set.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* set = std::getenv(variable);
        if (set && *set) {
            value = set;
            break;
        }
    }
    const size_t at = value.find('@');
    const std::string_view modifier = at == std::string::npos ? std::string_view() : std::string_view(value).substr(at + 1);
    // "sr_RS.UTF-8@latin" is cut to "sr_RS", with "latin" kept as the modifier.
    std::string locale = value.substr(0, value.find_first_of(".@"));
    // The encoding is gone by now, so "C.UTF-8" ends here too, and so does an empty value, which
    // is no locale name.
    if (locale == "C" || locale == "POSIX" || !isLocaleName(locale))
        return {};
    // language[_Script][_TERRITORY...]: a script the modifier or the
    // territory gives goes after the language, as CLDR spells it.
    const size_t first = locale.find('_');
    const std::string language = locale.substr(0, first);
    const std::string rest = first == std::string::npos ? std::string() : locale.substr(first + 1);
    // A script the locale spells out itself, as in "zh_Hant_TW", goes before the modifier and the
    // territory.
    if (isScript(rest.substr(0, rest.find('_'))))
        return locale;
    std::string_view script = scriptOfModifier(modifier);
    const std::string territory = rest.substr(0, rest.find('_'));
    // Asked only when the modifier named no script.
    for (const TerritoryScript& t : kTerritoryScripts)
        if (script.empty() && t.language == language && t.territory == territory)
            script = t.script;
    if (script.empty())
        return locale;
    // "zh_TW" becomes "zh_Hant_TW" and "sr_RS@latin" becomes "sr_Latn_RS", while "de_DE@euro" has
    // returned above as "de_DE".
    return language + "_" + std::string(script) + (rest.empty() ? "" : "_" + rest);
}

std::vector<std::string> annotationFiles(const std::string& cldrFolder, const std::string& locale)
{
    std::vector<std::string> files;
    // No files for English, whose names english() has from the built-in table.
    if (!isLocaleName(locale) || locale == "en" || locale.starts_with("en_"))
        return files;
    // Drops the last part on each turn: "de_CH" gives the files of "de_CH", then of "de".
    // "zh_Hant_TW" stops after "zh_Hant", as "zh" is in Hans, but "sr_Cyrl_RS" goes on to "sr".
    // The files need not exist.
    for (std::string name = locale; !name.empty();) {
        files.push_back(cldrFolder + "/annotations/" + name + ".xml");
        files.push_back(cldrFolder + "/annotationsDerived/" + name + ".xml");
        const size_t cut = name.rfind('_');
        if (cut == std::string::npos)
            break;
        // Copied before resize() cuts it off `name`.
        const std::string last = name.substr(cut + 1);
        name.resize(cut);
        // A script's files fall back to the language's only in its usual script.
        if (isScript(last) && name.find('_') == std::string::npos && !usualScript(name, last))
            break;
    }
    return files;
}

EmojiNames readEmojiNames(const std::string& cldrFolder, const std::string& locale)
{
    EmojiNames names;
    std::string text;
    // The order of the files decides which names win, so it must be kept. When none can be read
    // the result has no names at all.
    for (const std::string& path : annotationFiles(cldrFolder, locale))
        if (readSmallFile(path, text))
            names.addAnnotations(text);
    return names;
}

std::string defaultCldrFolder()
{
#ifdef TAVOLIN_CLDR_FOLDER
    // A build may set another folder with this macro.
    return TAVOLIN_CLDR_FOLDER;
#else
    return "/usr/share/unicode/cldr/common";
#endif
}

// Null when no emoji got a name, as for an English locale or without CLDR files, so callers must
// check. The locale is read on the first call only; a later change of the environment has no
// effect.
const EmojiNames* userEmojiNames()
{
    static const EmojiNames* names = [] {
        // Not deleted once it has names, so the pointer stays good until the program ends.
        auto* n = new EmojiNames(readEmojiNames(defaultCldrFolder(), messageLocale()));
        if (n->namedCount() == 0) {
            delete n;
            return static_cast<EmojiNames*>(nullptr);
        }
        return n;
    }();
    return names;
}

} // namespace tavolin
