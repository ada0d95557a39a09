#include "emoji/emoji_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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

} // namespace
} // namespace tavolin
