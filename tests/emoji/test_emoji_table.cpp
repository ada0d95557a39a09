#include "emoji/emoji_kinds.h"
#include "emoji/emoji_names.h"
#include "emoji/emoji_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tavolin {
namespace {

int mustFind(std::string_view text)
{
    const int i = findEmoji(text);
    EXPECT_GE(i, 0) << text;
    return i;
}

TEST(EmojiTable, NamesGroupsAndKeywords)
{
    const EmojiInfo unicorn = emojiAt(mustFind("🦄"));
    EXPECT_EQ(unicorn.name, "unicorn");
    EXPECT_EQ(unicorn.group, "Animals & Nature");
    EXPECT_EQ(unicorn.base, unicorn.index);
    EXPECT_FALSE(unicorn.takesTones);
    // The groups are Unicode's nine, components left out.
    ASSERT_EQ(emojiGroupCount(), 9);
    EXPECT_EQ(emojiGroupName(0), "Smileys & Emotion");
    EXPECT_EQ(emojiGroupName(8), "Flags");
    EXPECT_EQ(emojiGroupName(9), "");
    // Keywords come from CLDR, then the project's own everyday words; the name is left out.
    EXPECT_EQ(emojiAt(mustFind("😀")).keywords, "face|grin|happy|smile");
}

TEST(EmojiTable, FindsFullyQualifiedWithOrWithoutSelector)
{
    const int heart = mustFind("❤️");
    EXPECT_EQ(emojiAt(heart).name, "red heart");
    EXPECT_EQ(findEmoji("❤"), heart);
    EXPECT_EQ(emojiAt(heart).text, "❤️");
    // Joined sequences, flags and keycaps are one emoji each.
    for (const char* text : {"👨‍👩‍👧", "🇳🇿", "🏴󠁧󠁢󠁳󠁣󠁴󠁿", "#️⃣", "🧑🏽‍🤝‍🧑🏻"})
        mustFind(text);
    // Not one emoji of the table: text, two emoji, a tone alone, nothing.
    for (const char* text : {"", ":)", "(Y)", "🦄🦄", "🦄 ", "🏻", "a"})
        EXPECT_EQ(findEmoji(text), -1) << text;
}

TEST(EmojiTable, SkinTones)
{
    const int thumbs = mustFind("👍");
    const EmojiInfo info = emojiAt(thumbs);
    EXPECT_TRUE(info.takesTones);
    const char* forms[] = {"👍🏻", "👍🏼", "👍🏽", "👍🏾", "👍🏿"};
    for (int tone = 1; tone <= 5; ++tone) {
        const EmojiInfo toned = emojiAt(emojiWithTone(thumbs, tone));
        EXPECT_EQ(toned.text, forms[tone - 1]);
        EXPECT_EQ(toned.base, thumbs);
        EXPECT_EQ(toned.tone, tone);
    }
    EXPECT_EQ(emojiWithTone(thumbs, 0), thumbs);
    // A fully-qualified base with a variation selector: the toned form has none.
    EXPECT_EQ(emojiAt(emojiWithTone(mustFind("✌️"), 1)).text, "✌🏻");
    // Two people holding hands take one tone for both.
    EXPECT_EQ(emojiAt(emojiWithTone(mustFind("🧑‍🤝‍🧑"), 5)).text, "🧑🏿‍🤝‍🧑🏿");
    const int unicorn = mustFind("🦄");
    EXPECT_EQ(emojiWithTone(unicorn, 3), unicorn);
    // A mixed pair belongs to its base but is no base's single-tone form.
    const EmojiInfo mixed = emojiAt(mustFind("🧑🏽‍🤝‍🧑🏻"));
    EXPECT_EQ(mixed.tone, 6);
    EXPECT_EQ(mixed.base, mustFind("🧑‍🤝‍🧑"));
    // A toned sequence whose untoned form is another sequence: "kiss: person,
    // person, light skin tone, medium skin tone" is a form of "kiss".
    EXPECT_EQ(emojiAt(mustFind("🧑🏻‍❤️‍💋‍🧑🏽")).base, mustFind("💏"));
    // Every toned form belongs to a base without tones.
    for (int i = 0; i < emojiCount(); ++i) {
        const EmojiInfo e = emojiAt(i);
        EXPECT_EQ(e.tone == 0, e.base == i) << e.name;
        EXPECT_EQ(emojiAt(e.base).tone, 0) << e.name;
    }
}

TEST(EmojiTable, Search)
{
    struct Case {
        const char* query;
        const char* first; // "" when no emoji matches
    };
    for (const Case& c : {Case{"unicorn", "🦄"}, Case{"UNICORN", "🦄"}, Case{"red heart", "❤️"},
                          Case{"  thumbs  up ", "👍"}, Case{"tears of joy", "😂"}, Case{"flag: new z", "🇳🇿"},
                          Case{"xyzzy", ""}}) {
        const std::vector<int> found = searchEmoji(c.query);
        if (*c.first == 0) {
            EXPECT_TRUE(found.empty()) << c.query;
            continue;
        }
        ASSERT_FALSE(found.empty()) << c.query;
        EXPECT_EQ(emojiAt(found[0]).text, c.first) << c.query;
    }
    // Keywords find what people expect.
    auto finds = [](const char* query, const char* text) {
        const std::vector<int> found = searchEmoji(query);
        return std::find(found.begin(), found.end(), findEmoji(text)) != found.end();
    };
    EXPECT_TRUE(finds("happy", "😀"));
    EXPECT_TRUE(finds("love", "😍"));
    EXPECT_TRUE(finds("sky", "🌌"));
    EXPECT_TRUE(finds("sky", "☁️"));
    EXPECT_TRUE(finds("raised hand", "🙋"));
    // Only bases are listed, each once, all of them for an empty query.
    const std::vector<int> all = searchEmoji("");
    EXPECT_EQ(std::set<int>(all.begin(), all.end()).size(), all.size());
    int bases = 0;
    for (int i = 0; i < emojiCount(); ++i)
        bases += emojiAt(i).base == i;
    EXPECT_EQ(static_cast<int>(all.size()), bases);
    EXPECT_FALSE(finds("thumbs", "👍🏽"));
}


// The ranking as people mean it, in English and in two other languages read
// from Debian's CLDR files: where the emoji they mean stands in the results.
TEST(EmojiSearch, RankedAsMeant)
{
    const EmojiNames german = readEmojiNames(defaultCldrFolder(), "de_DE");
    const EmojiNames french = readEmojiNames(defaultCldrFolder(), "fr_FR");
    ASSERT_GT(german.namedCount(), 3000);
    ASSERT_GT(french.namedCount(), 3000);
    struct Case {
        const EmojiNames* language;
        const char* query;
        const char* emoji;
        size_t within; // among the first `within` results
    };
    const Case cases[] = {
        {nullptr, "heart", "❤️", 3},       {nullptr, "cat", "🐈", 1},        {nullptr, "tears of joy", "😂", 1},
        {nullptr, "unicorn", "🦄", 1},     {nullptr, "heart red", "❤️", 1},  {nullptr, "Red   HEART", "❤️", 1},
        {nullptr, "thumbs up", "👍", 1},   {&german, "Einhorn", "🦄", 1},    {&german, "einhorn", "🦄", 1},
        {&german, "herz", "❤️", 3},        {&german, "katze", "🐈", 1},      {&german, "daumen HOCH", "👍", 1},
        {&german, "unicorn", "🦄", 1},     {&french, "licorne", "🦄", 1},    {&french, "LICORNE", "🦄", 1},
        {&french, "cœur", "❤️", 3},        {&french, "coeur rouge", "❤️", 1}, {&french, "chat", "🐈", 1},
        {&french, "larmes riant", "😂", 1},
    };
    for (const Case& c : cases) {
        const std::vector<int> found = searchEmoji(c.query, {c.language});
        const auto at = std::find(found.begin(), found.end(), findEmoji(c.emoji));
        EXPECT_LT(size_t(at - found.begin()), c.within) << c.query << " " << c.emoji;
    }
    // "cat": every emoji whose name or keywords hold the word comes before
    // those found only by a longer word ("catch": 🪝, 🫳).
    const std::vector<int> cat = searchEmoji("cat");
    EXPECT_TRUE(emojiAt(cat.front()).text == "🐈" || emojiAt(cat.front()).text == "🐱");
    bool longerOnly = false;
    for (int e : cat) {
        std::string words = " " + foldForSearch(emojiAt(e).name) + " ";
        for (const std::string& k : EmojiNames::english().searchTexts(e))
            words += k + " ";
        const bool whole = words.find(" cat ") != std::string::npos;
        EXPECT_FALSE(whole && longerOnly) << emojiAt(e).name;
        longerOnly = longerOnly || !whole;
    }
    EXPECT_TRUE(longerOnly); // the hook is still found, last
}

// One CLDR file's annotations: names from type="tts", keywords from the
// others, references decoded, what is no emoji or inherited left out, the
// first file's entries kept.
TEST(EmojiNames, ReadsAnnotations)
{
    EmojiNames names;
    names.addAnnotations(R"(<?xml version="1.0"?><ldml><annotations>
        <!-- <annotation cp="🦄" type="tts">commented out</annotation> -->
        <annotation cp="🦄">Einhorn | Gesicht &amp; Horn |  | &#x1F984;</annotation>
        <annotation cp='🦄' type="tts" draft="contributed">Einhorn</annotation>
        <annotation cp="{">Klammer</annotation>
        <annotation cp="❤" type="tts">rotes Herz</annotation>
        <annotation cp="👍" type="tts">↑↑↑</annotation>
        <annotation cp="😀"/>
        <annotation cp="&#x1F600;" type="tts">grinsendes Gesicht</annotation>
    </annotations></ldml>)");
    names.addAnnotations(R"(<annotation cp="🦄" type="tts">Pferd</annotation><annotation cp="👍" type="tts">Daumen hoch</annotation>)");
    EXPECT_EQ(names.name(findEmoji("🦄")), "Einhorn");
    EXPECT_EQ(names.keywords(findEmoji("🦄")), "Einhorn|Gesicht & Horn|🦄");
    EXPECT_EQ(names.name(findEmoji("❤️")), "rotes Herz");
    EXPECT_EQ(names.name(findEmoji("😀")), "grinsendes Gesicht");
    EXPECT_EQ(names.name(findEmoji("👍")), "Daumen hoch");
    EXPECT_EQ(names.namedCount(), 4);
    EXPECT_EQ(names.name(-1), "");
    EXPECT_EQ(names.name(emojiCount()), "");
    // Folded for searching: lower case, letters as typed, words one space apart.
    EXPECT_EQ(foldForSearch("  Gesicht & HORN: Œuvre Straße, ÉTÉ  "), "gesicht horn oeuvre strasse ete");
    EXPECT_EQ(foldForSearch("ЕДИНОРОГ Μονόκερος"), "единорог μονόκεροσ");
    // Cut or broken text adds what it can and never more.
    for (std::string_view broken : {R"(<annotation cp="🦄" type="tts">Einh)", R"(<annotation cp="🦄)",
                                    "<annotation", "\xff\xfe<annotation cp=\"\xf0\x9f\">x</annotation>"}) {
        EmojiNames none;
        none.addAnnotations(broken);
        EXPECT_EQ(none.namedCount(), 0) << broken;
    }
}

TEST(EmojiNames, LocaleAndFiles)
{
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* locale;
    };
    for (const Case& c : {Case{nullptr, nullptr, "de_DE.UTF-8", "de_DE"}, Case{nullptr, "fr_CA.UTF-8@x", "de_DE", "fr_CA"},
                          Case{"pt_BR", "fr_FR", "de_DE", "pt_BR"}, Case{nullptr, nullptr, "C.UTF-8", ""},
                          Case{nullptr, nullptr, "POSIX", ""}, Case{nullptr, nullptr, nullptr, ""},
                          Case{nullptr, nullptr, "../../etc/passwd", ""}, Case{nullptr, nullptr, "sr_Latn_RS", "sr_Latn_RS"}}) {
        for (const auto& [variable, value] :
             {std::pair{"LC_ALL", c.lcAll}, std::pair{"LC_MESSAGES", c.lcMessages}, std::pair{"LANG", c.lang}}) {
            if (value)
                setenv(variable, value, 1);
            else
                unsetenv(variable);
        }
        EXPECT_EQ(messageLocale(), c.locale) << (c.lang ? c.lang : "");
    }
    EXPECT_EQ(annotationFiles("/c", "de_CH"),
              (std::vector<std::string>{"/c/annotations/de_CH.xml", "/c/annotationsDerived/de_CH.xml",
                                        "/c/annotations/de.xml", "/c/annotationsDerived/de.xml"}));
    for (const char* none : {"en", "en_GB", "", "de/../x", "_de", "de__CH"})
        EXPECT_TRUE(annotationFiles("/c", none).empty()) << none;
    // The script a locale's modifier or territory gives, and the files it
    // reads: never those of the language's usual script when it is another.
    struct Scripted {
        const char* lang;
        const char* locale;
        std::vector<std::string> files; // the annotations/ ones, in order
        const char* emoji;              // and the name it then has
        const char* name;
    };
    for (const Scripted& c : {
             Scripted{"zh_TW.UTF-8", "zh_Hant_TW", {"zh_Hant_TW", "zh_Hant"}, "🐉", "龍"},
             Scripted{"zh_HK.UTF-8", "zh_Hant_HK", {"zh_Hant_HK", "zh_Hant"}, "🐉", "龍"},
             Scripted{"zh_CN.UTF-8", "zh_CN", {"zh_CN", "zh"}, "🐉", "龙"},
             Scripted{"zh_SG.UTF-8", "zh_SG", {"zh_SG", "zh"}, "🐉", "龙"},
             Scripted{"sr_RS.UTF-8@latin", "sr_Latn_RS", {"sr_Latn_RS", "sr_Latn"}, "🦄", "lice jednoroga"},
             Scripted{"sr_RS.UTF-8", "sr_RS", {"sr_RS", "sr"}, "🦄", "лице једнорога"},
             Scripted{"sr_BA@latin", "sr_Latn_BA", {"sr_Latn_BA", "sr_Latn"}, nullptr, nullptr},
             Scripted{"sr_Cyrl_BA", "sr_Cyrl_BA", {"sr_Cyrl_BA", "sr_Cyrl", "sr"}, nullptr, nullptr},
             Scripted{"pa_PK.UTF-8", "pa_Arab_PK", {"pa_Arab_PK", "pa_Arab"}, nullptr, nullptr},
             Scripted{"uz_UZ.UTF-8@cyrillic", "uz_Cyrl_UZ", {"uz_Cyrl_UZ", "uz_Cyrl"}, nullptr, nullptr},
             Scripted{"ca_ES.UTF-8@valencia", "ca_ES", {"ca_ES", "ca"}, nullptr, nullptr},
             Scripted{"de_DE@euro", "de_DE", {"de_DE", "de"}, nullptr, nullptr},
         }) {
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(messageLocale(), c.locale) << c.lang;
        std::vector<std::string> files;
        for (const std::string& f : annotationFiles("/c", c.locale))
            if (f.starts_with("/c/annotations/"))
                files.push_back(f.substr(15, f.size() - 19));
        EXPECT_EQ(files, c.files) << c.lang;
        if (c.emoji) {
            EXPECT_EQ(readEmojiNames(defaultCldrFolder(), c.locale).name(findEmoji(c.emoji)), c.name) << c.lang;
        }
    }
    // A language without files, or a folder without any, has no names.
    EXPECT_EQ(readEmojiNames(defaultCldrFolder(), "xx").namedCount(), 0);
    EXPECT_EQ(readEmojiNames("/nonexistent", "de").namedCount(), 0);
    // Toned forms are named too (from annotationsDerived).
    const EmojiNames german = readEmojiNames(defaultCldrFolder(), "de");
    EXPECT_EQ(german.name(emojiWithTone(findEmoji("👍"), 1)), "Daumen hoch: helle Hautfarbe");
}

TEST(EmojiTable, KindsAMosaicLeavesOut)
{
    const std::vector<std::string> names = emojiKindNames();
    ASSERT_EQ(names.size(), size_t(emojiGroupCount()) + 1);
    EXPECT_EQ(names.front(), "smileys-emotion");
    EXPECT_EQ(names.back(), "skin-tones");
    EXPECT_NE(std::find(names.begin(), names.end(), "people-body"), names.end());
    std::uint32_t all = 0;
    for (const std::string& name : names) {
        const std::optional<std::uint32_t> kind = emojiKindNamed(name);
        ASSERT_TRUE(kind) << name;
        EXPECT_EQ(all & *kind, 0u) << name << ": a bit of its own";
        all |= *kind;
    }
    for (const char* unknown : {"", "Flags", "people", "skin-tone", "smileys & emotion"})
        EXPECT_FALSE(emojiKindNamed(unknown)) << unknown;
    struct Case {
        const char* emoji;
        std::vector<const char*> kinds;
    };
    for (const Case& c : {Case{"\U0001F600", {"smileys-emotion"}}, Case{"\U0001F1EB\U0001F1F7", {"flags"}},
                          Case{"\U0001F44D", {"people-body"}},
                          Case{"\U0001F44D\U0001F3FD", {"people-body", "skin-tones"}},
                          Case{"\U0001F7E5", {"symbols"}}}) {
        std::uint32_t want = 0;
        for (const char* k : c.kinds)
            want |= *emojiKindNamed(k);
        EXPECT_EQ(emojiKinds(mustFind(c.emoji)), want) << c.emoji;
    }
    EXPECT_EQ(emojiKinds(-1), 0u);
}

} // namespace
} // namespace tavolin
