// The names written for Slack and GitHub, checked against each platform's own
// list as the tree keeps it (emoji/names/), read here with Qt's JSON reader:
// for every emoji of the program's table, a name written is one the list
// gives that same emoji, and an emoji the list names is not written bare.

#include "chat/chat_text.h"
#include "emoji/chat_names.h"
#include "emoji/emoji_table.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace tavolin;

namespace {

std::string withoutSelector(std::string s)
{
    for (size_t at; (at = s.find("\xEF\xB8\x8F")) != std::string::npos;)
        s.erase(at, 3);
    return s;
}

// "1F44B-1F3FB" as UTF-8.
std::string fromHex(const QString& unified)
{
    QString text;
    for (const QString& h : unified.split('-'))
        text += QString::fromUcs4(std::u32string(1, char32_t(h.toUInt(nullptr, 16))).c_str(), 1);
    return text.toStdString();
}

// A platform's list: each name and the emoji it names (without selectors),
// and every emoji it names.
struct PlatformList {
    std::multimap<std::string, std::string> emojiOfName;
    std::set<std::string> named;
    // Slack: the toned forms of each name, by modifier ("1F3FB").
    std::map<std::string, std::map<std::string, std::string>> toned;
};

QJsonArray entriesOf(const char* file)
{
    QFile f(QStringLiteral(TAVOLIN_NAMES_FOLDER "/") + QString::fromLatin1(file));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
    return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("emoji")).toArray();
}

PlatformList slackList()
{
    PlatformList list;
    for (const QJsonValue& v : entriesOf("slack.json")) {
        const QJsonObject e = v.toObject();
        const std::string emoji = withoutSelector(fromHex(e.value(QStringLiteral("unified")).toString()));
        list.named.insert(emoji);
        const QJsonObject tones = e.value(QStringLiteral("skin_variations")).toObject();
        for (const QJsonValue& n : e.value(QStringLiteral("short_names")).toArray()) {
            const std::string name = n.toString().toStdString();
            list.emojiOfName.emplace(name, emoji);
            for (auto t = tones.begin(); t != tones.end(); ++t)
                list.toned[name][t.key().toStdString()] =
                    withoutSelector(fromHex(t.value().toObject().value(QStringLiteral("unified")).toString()));
        }
        for (auto t = tones.begin(); t != tones.end(); ++t) {
            if (!t.key().contains('-')) // one tone; two people of two tones have no one name
                list.named.insert(
                    withoutSelector(fromHex(t.value().toObject().value(QStringLiteral("unified")).toString())));
        }
    }
    return list;
}

PlatformList githubList()
{
    PlatformList list;
    for (const QJsonValue& v : entriesOf("github.json")) {
        const QJsonObject e = v.toObject();
        const std::string emoji = withoutSelector(e.value(QStringLiteral("emoji")).toString().toStdString());
        list.named.insert(emoji);
        for (const QJsonValue& n : e.value(QStringLiteral("names")).toArray())
            list.emojiOfName.emplace(n.toString().toStdString(), emoji);
    }
    return list;
}

// The one emoji the list gives `name`; "" for none or for a name of two.
std::string emojiOf(const PlatformList& list, const std::string& name)
{
    const auto [from, to] = list.emojiOfName.equal_range(name);
    return from != to && std::next(from) == to ? from->second : std::string();
}

bool isFlag(const std::string& emoji)
{
    // A pair of regional indicators, or the black flag with tags.
    return emoji.rfind("\xF0\x9F\x87", 0) == 0 || emoji.rfind("\xF0\x9F\x8F\xB4\xF3\xA0", 0) == 0;
}

TEST(ChatNames, SlackWritesOnlyNamesItsListGivesThatEmoji)
{
    const PlatformList list = slackList();
    ASSERT_GT(list.emojiOfName.size(), 1800u);
    const Palette palette;
    int names = 0;
    for (int i = 0; i < emojiCount(); ++i) {
        const std::string emoji(emojiAt(i).text);
        const std::string bare = withoutSelector(emoji);
        const std::string written = chatCellText(emoji, ChatTarget::Slack, palette);
        SCOPED_TRACE(emoji + " as " + written);
        if (written == emoji) {
            // Unicode only where the list has no name for it, and for flags.
            EXPECT_TRUE(!list.named.contains(bare) || isFlag(emoji));
            continue;
        }
        ++names;
        ASSERT_TRUE(written.size() > 2 && written.front() == ':' && written.back() == ':');
        const std::string inner = written.substr(1, written.size() - 2);
        const size_t tone = inner.find("::skin-tone-");
        if (tone == std::string::npos) {
            EXPECT_EQ(emojiOf(list, inner), bare);
            continue;
        }
        // ":wave::skin-tone-3:": the name's form of the tone the suffix names.
        const std::string name = inner.substr(0, tone), suffix = inner.substr(tone + 2);
        const std::string modifier = emojiOf(list, suffix); // 🏼
        ASSERT_EQ(modifier.size(), 4u);
        const auto tones = list.toned.find(name);
        ASSERT_NE(tones, list.toned.end());
        const char32_t cp = char32_t(0x1F3FB + (static_cast<unsigned char>(modifier[3]) - 0xBB));
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", unsigned(cp));
        ASSERT_TRUE(tones->second.contains(hex));
        EXPECT_EQ(tones->second.at(hex), bare);
        EXPECT_EQ(emojiOf(list, name), withoutSelector(std::string(emojiAt(emojiAt(i).base).text)));
    }
    EXPECT_GT(names, 3000);
    // The faults of a list that was not Slack's.
    for (const auto& [emoji, name] : std::map<std::string, std::string>{
             {"☔", ":umbrella_with_rain_drops:"}, {"⛄", ":snowman_without_snow:"}, {"📧", ":e-mail:"},
             {"📡", ":satellite_antenna:"}, {"🐞", ":ladybug:"}, {"🍳", ":fried_egg:"}, {"🤣", ":rolling_on_the_floor_laughing:"},
             {"🤐", ":zipper_mouth_face:"}, {"🔟", ":keycap_ten:"}, {"👋🏼", ":wave::skin-tone-3:"}})
        EXPECT_EQ(chatCellText(emoji, ChatTarget::Slack, palette), name);
}

TEST(ChatNames, GitHubWritesOnlyNamesItsListGivesThatEmoji)
{
    const PlatformList list = githubList();
    ASSERT_GT(list.emojiOfName.size(), 1800u);
    const Palette palette;
    int names = 0;
    for (int i = 0; i < emojiCount(); ++i) {
        const std::string emoji(emojiAt(i).text);
        const std::string written = chatCellText(emoji, ChatTarget::GitHub, palette);
        SCOPED_TRACE(emoji + " as " + written);
        if (written == emoji) {
            EXPECT_FALSE(list.named.contains(withoutSelector(emoji)));
            continue;
        }
        ++names;
        ASSERT_TRUE(written.size() > 2 && written.front() == ':' && written.back() == ':');
        EXPECT_EQ(emojiOf(list, written.substr(1, written.size() - 2)), withoutSelector(emoji));
    }
    EXPECT_GT(names, 1800);
    for (const auto& [emoji, name] : std::map<std::string, std::string>{
             {"🤖", ":robot:"}, {"🐞", ":lady_beetle:"}, {"🍳", ":fried_egg:"}, {"🔟", ":keycap_ten:"}, {"👍🏽", "👍🏽"}})
        EXPECT_EQ(chatCellText(emoji, ChatTarget::GitHub, palette), name);
}

TEST(ChatNames, ReadBack)
{
    // Every name of either list reads back as its emoji, aliases and Slack's
    // toned forms too, variation selectors as the emoji table writes them.
    EXPECT_EQ(emojiNamed(":thumbsup:", NameList::Slack), "👍");
    EXPECT_EQ(emojiNamed(":+1:", NameList::GitHub), "👍");
    EXPECT_EQ(emojiNamed(":umbrella:", NameList::Slack), "☂️");
    EXPECT_EQ(emojiNamed(":umbrella:", NameList::GitHub), "☔");
    EXPECT_EQ(emojiNamed(":wave::skin-tone-6:", NameList::Slack), "👋🏿");
    EXPECT_EQ(emojiNamed(":wave::skin-tone-6:", NameList::GitHub), "");
    EXPECT_EQ(emojiNamed(":nothing_such:", NameList::Slack), "");
    for (NameList l : {NameList::Slack, NameList::GitHub}) {
        for (int i = 0; i < chatNameCount(l); ++i) {
            EXPECT_EQ(withoutSelector(std::string(emojiNamed(chatNameAt(l, i), l))), chatNameEmojiAt(l, i));
            if (i > 0) {
                EXPECT_LT(chatNameEmojiAt(l, i - 1), chatNameEmojiAt(l, i));
            }
        }
    }
}

} // namespace
