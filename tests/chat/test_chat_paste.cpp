// What each chat target writes, pasted back: the same grid. And the forms a
// chat shows that the program does not write itself: aliases, Discord's
// custom emoji as the client copies them, text without variation selectors,
// CR LF.

#include "chat/chat_paste.h"
#include "chat/chat_text.h"
#include "editor/cell.h"
#include "picture/paste_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavolin;

namespace {

const GridSize kSize{6, 4};

bool registered(std::string_view code)
{
    return code == ":parrot:" || code == ":dance:";
}

Cells cellsOf(const std::vector<std::string>& codes)
{
    Cells cells(size_t(kSize.cellCount()));
    for (size_t i = 0; i < codes.size(); ++i)
        cells[i].code = codes[i];
    return cells;
}

std::vector<std::string> codesOf(const std::vector<std::pair<int, std::string>>& pasted)
{
    std::vector<std::string> codes;
    for (const auto& [index, code] : pasted)
        codes.push_back(code);
    return codes;
}

std::vector<std::string> pasted(std::string_view text, std::string_view background = kWhiteBackground)
{
    return codesOf(pastedCodes(text, kSize, Palette(), background, registered));
}

// Palette codes (a thumb, a heart and an envelope that take U+FE0F), emoji
// whose names python3-emoji had wrong, toned people of one and of two tones,
// flags from the first to the last, a keycap, a subdivision's flag, a custom
// emoji, typed text between emoji, and blanks.
const std::vector<std::string> kGrid = {
    "(Y)", "(L)", "(E)", "☔", "⛄", "🐞",             //
    "🍳", "🙆‍♀️", "👋🏼", "🧑🏻‍🤝‍🧑🏿", "🇦🇨", "🇿🇼", //
    "#️⃣", "🏴󠁧󠁢󠁥󠁮󠁧󠁿", ":parrot:", "hello", "🦄", "",  //
    "", "⬛", "", "(#)", "📧", "📡"};

struct RoundTrip {
    ChatTarget target;
    std::string_view background;
};

class PasteBack : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(PasteBack, TheSameGrid)
{
    const RoundTrip& c = GetParam();
    std::vector<std::string> grid = kGrid;
    if (c.target == ChatTarget::Classic) // the output text writes a blank as the smile
        std::replace(grid.begin(), grid.end(), std::string(), std::string(":D"));
    if (c.background == kBlackBackground) // which would then read as a blank
        std::replace(grid.begin(), grid.end(), std::string("⬛"), std::string("⬜"));
    const ChatParts parts = writeForChat(cellsOf(grid), kSize, c.target, Palette(), c.background, {});
    std::string text;
    for (const std::string& p : parts.parts)
        text += p;
    EXPECT_EQ(pasted(text, c.background), grid) << text;
    // As a chat may give it back: CR LF.
    if (c.target == ChatTarget::Classic)
        return; // which it has already
    std::string crlf;
    for (char ch : text)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(pasted(crlf, c.background), grid) << crlf;
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, PasteBack,
                         ::testing::Values(RoundTrip{ChatTarget::Classic, kWhiteBackground},
                                           RoundTrip{ChatTarget::Discord, kWhiteBackground},
                                           RoundTrip{ChatTarget::Slack, kWhiteBackground},
                                           RoundTrip{ChatTarget::Telegram, kWhiteBackground},
                                           RoundTrip{ChatTarget::WhatsApp, kWhiteBackground},
                                           RoundTrip{ChatTarget::Matrix, kWhiteBackground},
                                           RoundTrip{ChatTarget::GitHub, kWhiteBackground},
                                           RoundTrip{ChatTarget::Slack, kBlackBackground},
                                           RoundTrip{ChatTarget::GitHub, kBlackBackground},
                                           RoundTrip{ChatTarget::Discord, ":dance:"}),
                         [](const auto& info) {
                             return std::string(chatTargetInfo(info.param.target).title) +
                                    (info.param.background == kWhiteBackground   ? ""
                                     : info.param.background == kBlackBackground ? "OnBlack"
                                                                                 : "OnCustom");
                         });

// Typed codes that GitHub's text escapes for Markdown (a backslash at a
// row's end, the shrug, a star, a tag, rules) come back as typed, from GitHub's text
// only: the output text keeps every backslash it has.
TEST(PasteBack, TypedCodesEscapedForGitHub)
{
    const std::vector<std::string> grid = {"(Y)", "¯\\_(ツ)_/¯", "(L)", "*", "", ":\\", //
                                           "<b>", "(L)", "&copy;", "(Y)", "(L)", "\\",      //
                                           "(Y)", "\\(Y)", "", "-", "", "-"};
    std::vector<std::string> expected = grid;
    expected.resize(24);
    const ChatParts github = writeForChat(cellsOf(grid), kSize, ChatTarget::GitHub, Palette(), kWhiteBackground, {});
    EXPECT_EQ(pasted(joinedParts(github)), expected) << joinedParts(github);
    std::vector<std::string> classic = {":\\", "(Y)", "\\_"};
    classic.resize(24);
    EXPECT_EQ(pasted(":\\(Y)\\_"), classic);
}

// A GitHub text of one row has no hard break; its escapes tell it apart
// from a text typed with backslashes of its own.
TEST(PasteBack, OneRowEscapedForGitHub)
{
    const GridSize row{5, 1};
    const std::vector<std::string> grid = {"¯\\_(ツ)_/¯", "(Y)", "\\o/", "(L)", "<b>"};
    Cells cells(5);
    for (size_t i = 0; i < grid.size(); ++i)
        cells[i].code = grid[i];
    const ChatParts github = writeForChat(cells, row, ChatTarget::GitHub, Palette(), kWhiteBackground, {});
    ASSERT_EQ(github.parts.size(), 1u);
    EXPECT_EQ(codesOf(pastedCodes(github.parts[0], row, Palette(), kWhiteBackground, registered)), grid)
        << github.parts[0];
    // A row with some punctuation left plain keeps every backslash it has.
    const std::vector<std::string> plain = {"\\", "(Y)", "\\_(", "", ""};
    EXPECT_EQ(codesOf(pastedCodes("\\(Y)\\_(", row, Palette(), kWhiteBackground, registered)), plain);
}

TEST(PasteBack, FormsAChatShows)
{
    const std::vector<std::string> blankRow(6, "");
    auto rows = [&](std::vector<std::string> first) {
        first.resize(24);
        return first;
    };
    // Slack's aliases and skin tones; GitHub's aliases and hard breaks.
    EXPECT_EQ(pasted(":thumbsup::+1::wave::skin-tone-2::umbrella::white_large_square::heart:"),
              rows({"(Y)", "(Y)", "👋🏻", "☂️", "", "(L)"}));
    EXPECT_EQ(pasted(":thumbsup::umbrella:\\\n:email::lady_beetle:"),
              rows({"(Y)", "☔", "", "", "", "", "📧", "🐞"}));
    // Discord's custom emoji as its client copies them: ":name:" where the
    // emoji is added, else a typed cell of its own.
    EXPECT_EQ(pasted("<:parrot:1234567890123456789><a:dance:1>x<:PepeLaugh:42>"),
              rows({":parrot:", ":dance:", "x", "<:PepeLaugh:42>"}));
    // Without variation selectors; the background in either form.
    EXPECT_EQ(pasted("\u2764\u2600\u2709\u2614\u2B1C\u2B1C\uFE0F"), rows({"(L)", "(#)", "(E)", "☔"}));
    // Flags whole after any character, paired from where they start.
    EXPECT_EQ(pasted("x🇨🇨🇨🇨🇨⬜🇦🇨"), rows({"x", "🇨🇨", "🇨🇨", "🇨", "", "🇦🇨"}));
    // A name no list has is a typed cell of its own, as a chat shows it;
    // the output text's codes read as they did.
    EXPECT_EQ(pasted(":nosuchname:(Y):PepeLaugh:"), rows({":nosuchname:", "(Y)", ":PepeLaugh:"}));
    EXPECT_EQ(pasted(":D:D\r\n:):P"), rows({":D", ":D", "", "", "", "", ":)", ":P"}));
}

} // namespace
