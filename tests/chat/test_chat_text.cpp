// The grid written for each chat: the text of every kind of cell, its line
// ends, its counts as each platform counts, and the split into messages.

#include "base/utf8.h"
#include "chat/parts_wording.h"
#include "editor/output_text.h"
#include "emoji/emoji_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavolin;

namespace {

Cells cellsOf(const std::vector<std::string>& codes)
{
    Cells cells(kCellCount);
    for (size_t i = 0; i < codes.size(); ++i)
        cells[i].code = codes[i];
    return cells;
}

std::string repeated(std::string_view s, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// The first row: a palette code, a text-default emoji typed without its
// selector, an unqualified keycap, a joined family, a flag, a custom emoji,
// a typed code, a palette code whose emoji takes a selector, then blanks.
const std::vector<std::string> kRow = {"(L)", "\u2764", "#\u20E3", "👨‍👩‍👧", "🇺🇸", ":parrot:", "hello", "(#)"};

struct TargetCase {
    ChatTarget target;
    std::string firstRow; // ended as the target ends rows
    std::string blankRow;
    size_t total;
};

class Written : public ::testing::TestWithParam<TargetCase> {};

TEST_P(Written, RowsAndCounts)
{
    const TargetCase& c = GetParam();
    const Palette palette;
    const ChatParts parts = writeForChat(cellsOf(kRow), kDesignedSize, c.target, palette);
    ASSERT_EQ(parts.parts.size(), 1u);
    std::string expected = c.firstRow;
    for (int r = 1; r < 10; ++r)
        expected += c.blankRow;
    if (c.target == ChatTarget::GitHub) // no hard break after the last row
        expected.erase(expected.size() - 2, 1);
    EXPECT_EQ(parts.parts[0], expected);
    EXPECT_EQ(parts.total, c.total);
    EXPECT_EQ(parts.counts[0], c.total);
    EXPECT_EQ(parts.rowTooLong, -1);
}

const std::string kBlanks12 = repeated("⬜", 12) + "\n";

INSTANTIATE_TEST_SUITE_P(
    EveryTarget, Written,
    ::testing::Values(
        // The output text, unchanged: codes as they are, a blank as ":)", CR LF.
        TargetCase{ChatTarget::Classic, "(L)\u2764#\u20E3👨‍👩‍👧🇺🇸:parrot:hello(#):):):):)\r\n",
                   repeated(":)", 12) + "\r\n", 3 + 1 + 2 + 5 + 2 + 8 + 5 + 3 + 8 + 2 + 9 * 26},
        // Code points; the custom emoji as the 29 of "<:parrot:ID>".
        TargetCase{ChatTarget::Discord, "❤️❤️#️⃣👨‍👩‍👧🇺🇸:parrot:hello☀️⬜⬜⬜⬜\n", kBlanks12,
                   2 + 2 + 3 + 5 + 2 + 29 + 5 + 2 + 4 + 1 + 9 * 13},
        // Slack's names where its list has one; the flag as its emoji, which
        // Slack keeps as its name (":us:", 4).
        TargetCase{ChatTarget::Slack,
                   ":heart::heart::hash::man-woman-girl:🇺🇸:parrot:hello:sunny:" + repeated(":white_large_square:", 4) +
                       "\n",
                   repeated(":white_large_square:", 12) + "\n", 7 + 7 + 6 + 16 + 4 + 8 + 5 + 7 + 4 * 20 + 1 + 9 * 241},
        // UTF-16 code units.
        TargetCase{ChatTarget::Telegram, "❤️❤️#️⃣👨‍👩‍👧🇺🇸:parrot:hello☀️⬜⬜⬜⬜\n", kBlanks12,
                   2 + 2 + 3 + 8 + 4 + 8 + 5 + 2 + 4 + 1 + 9 * 13},
        TargetCase{ChatTarget::WhatsApp, "❤️❤️#️⃣👨‍👩‍👧🇺🇸:parrot:hello☀️⬜⬜⬜⬜\n", kBlanks12,
                   2 + 2 + 3 + 5 + 2 + 8 + 5 + 2 + 4 + 1 + 9 * 13},
        // Bytes of UTF-8, the line end as JSON escapes it.
        TargetCase{ChatTarget::Matrix, "❤️❤️#️⃣👨‍👩‍👧🇺🇸:parrot:hello☀️⬜⬜⬜⬜\n", kBlanks12,
                   6 + 6 + 7 + 18 + 8 + 8 + 5 + 6 + 12 + 2 + 9 * 38},
        // GitHub's names; every row but the last ends with a hard break.
        TargetCase{ChatTarget::GitHub,
                   ":heart::heart::hash::family_man_woman_girl::us::parrot:hello:sunny:" +
                       repeated(":white_large_square:", 4) + "\\\n",
                   repeated(":white_large_square:", 12) + "\\\n",
                   7 + 7 + 6 + 23 + 4 + 8 + 5 + 7 + 4 * 20 + 2 + 9 * 242 - 1}),
    [](const auto& info) { return std::string(chatTargetInfo(info.param.target).title); });

TEST(Written, ClassicIsTheOutputText)
{
    const Palette palette;
    const Cells cells = cellsOf(kRow);
    for (const auto& [sizeMode, size] : {std::pair{0, kDesignedSize}, std::pair{1, kWideSize}})
        EXPECT_EQ(writeForChat(cells, size, ChatTarget::Classic, palette).parts,
                  std::vector<std::string>{buildOutputText(cells, sizeMode)});
}

// Counts a part as its platform counts it, independently of the writer:
// every cell of these grids is typed text, so no custom emoji is in them.
// Matrix counts the bytes of the part as a JSON string.
size_t platformCount(const std::string& text, ChatUnit unit)
{
    size_t n = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        const char32_t c = decodeUtf8(text, pos);
        if (unit == ChatUnit::Utf8JsonBytes)
            n += c == '"' || c == '\\' || c == '\n' ? 2 : pos - start;
        else
            n += unit == ChatUnit::Utf16Units && c >= 0x10000 ? 2 : 1;
    }
    return n;
}

size_t countCodePoints(const std::string& text)
{
    return platformCount(text, ChatUnit::CodePoints);
}

// Ten rows of twelve typed cells whose rows count `rows[r]` (the line end
// of `lineEnd` included), made of `filler`, which counts `weight` in the
// target's unit.
Cells gridOfRows(const std::vector<size_t>& rows, std::string_view filler, size_t weight, size_t lineEnd = 1)
{
    Cells cells(kCellCount);
    for (size_t r = 0; r < rows.size(); ++r) {
        const size_t fillers = (rows[r] - lineEnd) / weight;
        for (size_t k = 0; k < 12; ++k)
            cells[r * 12 + k].code = repeated(filler, fillers / 12 + (k == 0 ? fillers % 12 : 0));
    }
    return cells;
}

TEST(Written, BackgroundAndFifteenColumns)
{
    const Palette palette;
    Cells cells(kCellCount);
    cells[14].code = "(Y)";
    // The background is written as a cell is: a palette code as its emoji,
    // a shortcode for GitHub.
    EXPECT_EQ(writeForChat(cells, kWideSize, ChatTarget::Discord, palette, kBlackBackground).parts[0].substr(0, 47),
              repeated("⬛", 14) + "👍\n");
    std::string rows;
    for (int r = 0; r < 8; ++r)
        rows += repeated(":+1:", 15) + (r < 7 ? "\\\n" : "\n");
    EXPECT_EQ(writeForChat(cells, kWideSize, ChatTarget::GitHub, palette, "(Y)").parts[0], rows);
}

TEST(Written, BlankAsAPaletteCodesNameCountsAsWritten)
{
    // 18,000 blanks written as ":+1:" are 72,179 characters, two GitHub
    // comments; as the thumb itself they would fit one.
    const Palette palette;
    const GridSize size{200, 90};
    const ChatParts parts = writeForChat(Cells(size_t(size.cellCount())), size, ChatTarget::GitHub, palette, "(Y)");
    EXPECT_EQ(parts.total, 18000u * 4 + 90 * 2 - 1);
    ASSERT_EQ(parts.parts.size(), 2u);
    for (size_t p = 0; p < 2; ++p) {
        EXPECT_EQ(countCodePoints(parts.parts[p]), parts.counts[p]);
        EXPECT_LE(parts.counts[p], 65536u);
    }
    EXPECT_EQ(parts.counts[0], 81u * (200 * 4 + 2) - 1); // as many rows as fit
}

TEST(Written, TonedFlagsAndTyped)
{
    const Palette palette;
    // Slack writes one skin tone as its own suffix; GitHub has no name for
    // a toned emoji. A code that is two emoji is typed. Slack writes flags,
    // from the first to the last, as emoji, and counts them as the names it
    // keeps them as.
    const Cells cells = cellsOf({"👍🏽", "👍👍", "\u2764\uFE0F", "🇦🇨", "🇿🇼", "👋🏿"});
    const ChatParts slack = writeForChat(cells, kDesignedSize, ChatTarget::Slack, palette, "(Y)");
    EXPECT_EQ(slack.parts[0].substr(0, slack.parts[0].find('\n')),
              ":+1::skin-tone-4:👍👍:heart:🇦🇨🇿🇼:wave::skin-tone-6:" + repeated(":+1:", 6));
    EXPECT_EQ(slack.counts[0], 17 + 4 + 7 + 9 + 9 + 19 + 6 * 4 + 1 + 9 * (12 * 4 + 1));
    // Two people of two tones, which Slack's list has no one name for, are
    // written as Unicode and counted as the name and a suffix per tone.
    EXPECT_EQ(chatCellText("🧑🏻‍🤝‍🧑🏿", ChatTarget::Slack, palette), "🧑🏻‍🤝‍🧑🏿");
    EXPECT_EQ(chatCount("🧑🏻‍🤝‍🧑🏿", ChatTarget::Slack), 22u + 2 * 13);
    const std::string github = writeForChat(cells, kDesignedSize, ChatTarget::GitHub, palette).parts[0];
    EXPECT_EQ(github.substr(0, github.find(":white")), "👍🏽👍👍:heart::ascension_island::zimbabwe:👋🏿");
}

TEST(Written, EveryRowTooLongIsTold)
{
    // A 12-by-4 grid whose rows 2 and 3 are each over Discord's limit.
    const Palette palette;
    const GridSize size{12, 4};
    Cells cells(48);
    for (size_t k = 0; k < 12; ++k)
        cells[12 + k].code = cells[24 + k].code = repeated("x", 170);
    const ChatParts parts = writeForChat(cells, size, ChatTarget::Discord, palette);
    EXPECT_EQ(parts.rowsTooLong, (std::vector<RowCount>{{1, 2041}, {2, 2041}}));
    EXPECT_EQ(parts.rowTooLong, 1);
    EXPECT_EQ(parts.counts, (std::vector<size_t>{13, 2041, 2041, 13}));
    EXPECT_EQ(describeChatParts(parts, ChatTarget::Discord),
              "Discord: rows 2 and 3 are too long for one message (2,041 and 2,041 of 2,000)");
}

TEST(Written, MatrixCountsTheBodyAsJsonEscapesIt)
{
    // A shrug is 13 bytes of UTF-8 and 14 once its backslash is escaped; a
    // quote 2; a control character 6.
    const Palette palette;
    EXPECT_EQ(chatCount("¯\\_(ツ)_/¯", ChatTarget::Matrix), 14u);
    EXPECT_EQ(chatCount("\"\t\x1b", ChatTarget::Matrix), 2u + 2 + 6);
    Cells cells(kCellCount);
    for (GridCell& c : cells)
        c.code = repeated("¯\\_(ツ)_/¯", 45); // 7,021 bytes a row, 7,562 escaped
    const ChatParts parts = writeForChat(cells, kDesignedSize, ChatTarget::Matrix, palette);
    ASSERT_EQ(parts.parts.size(), 2u);
    EXPECT_EQ(parts.counts[0], 7u * (12 * 45 * 14 + 2)); // 8 rows of raw bytes would fit
}

struct SplitCase {
    ChatTarget target;
    std::string filler;
    size_t weight;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

// Just under, at and just over the limit: one message, one, two; every part
// within the limit as the platform counts; the parts joined give every row
// once, in order.
TEST_P(Split, AroundTheLimit)
{
    const SplitCase& c = GetParam();
    const ChatTargetInfo& info = chatTargetInfo(c.target);
    const Palette palette;
    // A row's end: LF, escaped in Matrix's JSON; GitHub's hard break before
    // it, which a part's last row goes without.
    const size_t lineEnd = c.target == ChatTarget::Matrix || c.target == ChatTarget::GitHub ? 2 : 1;
    const size_t lastLess = c.target == ChatTarget::GitHub ? 1 : 0;
    for (long delta : {-1L, 0L, 1L}) {
        // The last row takes what is over or under a tenth of the limit.
        const size_t total = info.limit + size_t(delta) * c.weight;
        const size_t row = (info.limit / 10 / c.weight) * c.weight + lineEnd;
        std::vector<size_t> rows(10, row);
        rows[9] = total + lastLess - 9 * row;
        const Cells cells = gridOfRows(rows, c.filler, c.weight, lineEnd);
        const ChatParts parts = writeForChat(cells, kDesignedSize, c.target, palette);
        SCOPED_TRACE(std::string(info.title) + " " + c.filler + " " + std::to_string(delta));
        EXPECT_EQ(parts.total, total);
        EXPECT_EQ(parts.parts.size(), delta > 0 ? 2u : 1u);
        EXPECT_TRUE(parts.rowsTooLong.empty());
        std::string joined;
        for (size_t p = 0; p < parts.parts.size(); ++p) {
            EXPECT_LE(platformCount(parts.parts[p], info.unit), info.limit);
            EXPECT_EQ(platformCount(parts.parts[p], info.unit), parts.counts[p]);
            EXPECT_TRUE(parts.parts[p].ends_with('\n'));
            EXPECT_FALSE(c.target == ChatTarget::GitHub && parts.parts[p].ends_with("\\\n"));
            joined += parts.parts[p];
        }
        std::string rowsInOrder;
        for (int r = 0; r < 10; ++r) {
            for (int k = 0; k < 12; ++k)
                rowsInOrder += cells[size_t(r * 12 + k)].code;
            rowsInOrder += '\n';
        }
        if (c.target == ChatTarget::GitHub)
            std::erase(joined, '\\');
        EXPECT_EQ(joined, rowsInOrder);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLimit, Split,
                         ::testing::Values(SplitCase{ChatTarget::Discord, "x", 1}, SplitCase{ChatTarget::Slack, "x", 1},
                                           SplitCase{ChatTarget::Telegram, "x", 1},
                                           SplitCase{ChatTarget::WhatsApp, "x", 1},
                                           SplitCase{ChatTarget::Matrix, "x", 1}, SplitCase{ChatTarget::GitHub, "x", 1},
                                           // Where the units are no characters.
                                           SplitCase{ChatTarget::Telegram, "😀", 2},
                                           SplitCase{ChatTarget::Slack, "😀", 2},
                                           SplitCase{ChatTarget::Matrix, "é", 2},
                                           SplitCase{ChatTarget::Matrix, "\"", 2},
                                           SplitCase{ChatTarget::Matrix, "\\", 2},
                                           SplitCase{ChatTarget::Discord, "😀", 1}),
                         [](const auto& info) {
                             const std::string& f = info.param.filler;
                             return std::string(chatTargetInfo(info.param.target).title) +
                                    (f == "x" ? "" : f == "\"" ? "Quotes" : f == "\\" ? "Backslashes" : "Wide");
                         });

TEST(CustomEmojiCode, Names)
{
    for (const char* good : {":a:", ":party_parrot:", ":+1-x_9:", ":aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa:"})
        EXPECT_TRUE(isCustomEmojiCode(good)) << good;
    for (const char* bad : {"::", ":Parrot:", ":par rot:", "parrot", ":parrot", ":)", ":é:", ":a.b:",
                            ":aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa:"})
        EXPECT_FALSE(isCustomEmojiCode(bad)) << bad;
}

TEST(Split, FewestParts)
{
    // Rows of 701, 701, 701, 1301, 601 and five of 13: the third row is
    // over 2,000 beside the first two, the fourth beside the third.
    const Palette palette;
    const ChatParts parts =
        writeForChat(gridOfRows({701, 701, 701, 1301, 601, 13, 13, 13, 13, 13}, "x", 1), kDesignedSize, ChatTarget::Discord,
                     palette);
    ASSERT_EQ(parts.parts.size(), 3u);
    EXPECT_EQ(parts.counts, (std::vector<size_t>{1402, 701, 1301 + 601 + 5 * 13}));
}

TEST(Split, CustomEmojiCountAsSent)
{
    // 120 ":abc:" is 610 characters, but Discord sends 120 times 26.
    const Palette palette;
    Cells cells(kCellCount);
    for (GridCell& c : cells)
        c.code = ":abc:";
    const ChatParts discord = writeForChat(cells, kDesignedSize, ChatTarget::Discord, palette);
    EXPECT_EQ(discord.total, 120u * 26 + 10);
    EXPECT_EQ(discord.parts.size(), 2u);
    EXPECT_EQ(discord.counts[0], 6u * (12 * 26 + 1));
    EXPECT_EQ(writeForChat(cells, kDesignedSize, ChatTarget::Slack, palette).total, 610u);
    // An animated one is sent as "<a:abc:ID>", one more; a blank written as
    // an animated one counts so too. Other targets count the text alone.
    const AnimatedCodes animated = [](std::string_view code) { return code == ":abc:"; };
    EXPECT_EQ(writeForChat(cells, kDesignedSize, ChatTarget::Discord, palette, kWhiteBackground, animated).total, 120u * 27 + 10);
    EXPECT_EQ(writeForChat(Cells(kCellCount), kDesignedSize, ChatTarget::Discord, palette, ":abc:", animated).total, 120u * 27 + 10);
    EXPECT_EQ(writeForChat(cells, kDesignedSize, ChatTarget::Slack, palette, kWhiteBackground, animated).total, 610u);
    // Discord takes names with capitals too: ":PepeLaugh:" is sent as
    // "<:PepeLaugh:ID>", 120 of them 3,850 code points.
    for (GridCell& c : cells)
        c.code = ":PepeLaugh:";
    EXPECT_EQ(writeForChat(cells, kDesignedSize, ChatTarget::Discord, palette).total, 120u * 32 + 10);
}

TEST(Split, RowTooLongIsToldNotCut)
{
    const Palette palette;
    const Cells cells = gridOfRows({13, 4097, 13, 13, 13, 13, 13, 13, 13, 13}, "x", 1);
    const ChatParts parts = writeForChat(cells, kDesignedSize, ChatTarget::Telegram, palette);
    EXPECT_EQ(parts.rowTooLong, 1);
    EXPECT_EQ(parts.rowTooLongCount, 4097u);
    ASSERT_EQ(parts.parts.size(), 3u);
    EXPECT_EQ(parts.counts, (std::vector<size_t>{13, 4097, 8 * 13}));
    EXPECT_EQ(describeChatParts(parts, ChatTarget::Telegram),
              "Telegram: row 2 is too long for one message (4,097 of 4,096)");
}

TEST(Describe, WhatTheMenuSays)
{
    const Palette palette;
    const Cells small = cellsOf({"(Y)"});
    EXPECT_EQ(describeChatParts(writeForChat(small, kDesignedSize, ChatTarget::Discord, palette), ChatTarget::Discord),
              "Discord: 1 message, 130 of 2,000");
    Cells big(kCellCount);
    for (GridCell& c : big)
        c.code = ":abc:";
    EXPECT_EQ(describeChatParts(writeForChat(big, kDesignedSize, ChatTarget::Discord, palette), ChatTarget::Discord),
              "Discord: 2 messages");
    EXPECT_EQ(describeChatParts(writeForChat(big, kDesignedSize, ChatTarget::Classic, palette), ChatTarget::Classic),
              "Classic: the output text");
    EXPECT_EQ(groupedNumber(0), "0");
    EXPECT_EQ(groupedNumber(65536), "65,536");
    EXPECT_EQ(groupedNumber(1234567), "1,234,567");
}

TEST(Targets, Names)
{
    for (const ChatTargetInfo& t : chatTargets())
        EXPECT_EQ(chatTargetNamed(t.name), t.target);
    EXPECT_EQ(chatTargetNamed("Discord"), std::nullopt);
    EXPECT_EQ(chatTargetNamed(""), std::nullopt);
}

} // namespace
