/*
 * Checks the two ways text is read against the palette: into cell codes for a paste, and into
 * emoji. Both take the longest code that matches at a place and keep what matches nothing as it
 * was typed. Pasting goes in two steps, codesFromText laying the text out for a given grid size
 * and pasteCodes putting the result in the grid, so the size given must be that of the grid.
 */
#include "editor/paste.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace tavolin;

// The cells listed are those expected to hold a code, by index from 0 to 119. The columns must
// divide 120, since the row count is worked out from them: 15 gives 8 rows, 3 gives 40.
struct PasteCase {
    const char* name;
    const char* text;
    int columns;
    std::vector<std::pair<int, std::string>> cells;
};

class Paste : public ::testing::TestWithParam<PasteCase> {};

// The pasted block replaces the whole grid: every cell in order, those the
// text does not reach blank; text with no code gives nothing.
TEST_P(Paste, Codes)
{
    const Palette palette = test::makePalette();
    std::vector<std::pair<int, std::string>> want;
    // An empty list stands for an empty result, not for 120 blanks.
    if (!GetParam().cells.empty()) {
        for (int i = 0; i < kCellCount; ++i)
            want.emplace_back(i, "");
        for (const auto& [i, code] : GetParam().cells)
            want[static_cast<size_t>(i)].second = code;
    }
    EXPECT_EQ(codesFromText(GetParam().text, {GetParam().columns, kCellCount / GetParam().columns}, palette), want);
}

// A run that matches no code becomes one typed cell, even with bytes that are not valid UTF-8. CR
// LF and a lone LF both start the next row, so at 12 columns a code after an empty line lands in
// cell 24. Codes past the row's end are dropped and do not wrap: the fourth ":D" at 3 columns is
// lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, Paste,
    ::testing::Values(
        PasteCase{"Codes", ":D(Y):)", 12, {{0, ":D"}, {1, "(Y)"}, {2, ":)"}}},
        PasteCase{"LongestMatch", ":'(:(", 12, {{0, ":'("}, {1, ":("}}},
        PasteCase{"TypedBetween", "(Y)hello(Y)", 12, {{0, "(Y)"}, {1, "hello"}, {2, "(Y)"}}},
        PasteCase{"TypedAtEnd", ":Dxy", 12, {{0, ":D"}, {1, "xy"}}},
        PasteCase{"RowsFollowWidth", ":D\r\n(Y)\n(L)", 15, {{0, ":D"}, {15, "(Y)"}, {30, "(L)"}}},
        PasteCase{"EmptyLineSkipsARow", ":D\r\n\r\n(Y)", 12, {{0, ":D"}, {24, "(Y)"}}},
        PasteCase{"PastTheRowIsLeftOut", ":D:D:D:D", 3, {{0, ":D"}, {1, ":D"}, {2, ":D"}}},
        PasteCase{"CaseMatters", ":d", 12, {{0, ":d"}}},
        PasteCase{"BadUtf8IsText", "(Y)\xFF\xC3(", 12, {{0, "(Y)"}, {1, "\xFF\xC3("}}},
        PasteCase{"EmptyLinesOnly", "\r\n\r\n", 12, {}},
        PasteCase{"Nothing", "", 12, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PasteRoundTrip, CopyThenPasteAfterClearAllGivesTheSameCodes)
{
    test::EditorFixture f;
    for (int mode : {0, 1}) {
        f.editor.clearAll();
        f.editor.SetGridSize(mode);
        for (int i = 0; i < kCellCount; i += 3) {
            // The remainder stays below 47, the blank entry, so the cells painted here all get a
            // code.
            f.editor.choosePaletteEntry(i % 47);
            f.editor.paintCell(i);
        }
        const std::string text = f.editor.outputText();
        f.editor.clearAll();
        // Unpainted cells stand in the text as ":)", so they come back as real ":)" codes. The
        // text is therefore compared and not the cells.
        f.editor.pasteCodes(codesFromText(text, mode ? kWideSize : kDesignedSize, f.palette));
        EXPECT_EQ(f.editor.outputText(), text);
        // Cell 3 was painted with entry 3. The text carries no pictures, so this one was found
        // again from its code.
        EXPECT_EQ(f.editor.cell(3).picture, f.pictureOf(3));
    }
}

TEST(EmojiMapping, PasteOverAFullGridLeavesNothingOfIt)
{
    test::EditorFixture f;
    f.editor.choosePaletteEntry(40);
    f.editor.fillBlanks();
    f.editor.pasteCodes(codesFromText("(Y)(Y)\r\n(L)", kDesignedSize, f.palette));
    EXPECT_EQ(f.editor.cell(0).code, "(Y)");
    EXPECT_EQ(f.editor.cell(12).code, "(L)");
    // The rest of row 0 after its two codes, the cell after "(L)" in row 1, and the last cell.
    for (int i : {2, 11, 13, 119})
        EXPECT_EQ(f.editor.cell(i).code, "") << i;
}

TEST(EmojiMapping, EachPictureHasItsOwnEmoji)
{
    const Palette palette = test::makePalette();
    std::set<std::string> seen;
    for (const PaletteEntry& e : palette.entries()) {
        if (e.index != kBlankEntry) {
            // The insertion reports false when the emoji is already in the set.
            EXPECT_TRUE(seen.insert(e.emoji).second) << e.code << " shares its emoji";
        }
    }
}

TEST(EmojiMapping, EveryPaletteCodeMaps)
{
    const Palette palette = test::makePalette();
    for (const PaletteEntry& e : palette.entries()) {
        if (e.index == kBlankEntry)
            continue;
        EXPECT_FALSE(e.emoji.empty()) << e.code;
        // Equality with the whole emoji also shows that no shorter code cuts in on a longer one.
        EXPECT_EQ(toEmojiText(e.code, palette), e.emoji) << e.code;
    }
}

struct EmojiCase {
    const char* name;
    const char* text;
    const char* emoji;
};

class EmojiText : public ::testing::TestWithParam<EmojiCase> {};

TEST_P(EmojiText, Converts)
{
    const Palette palette = test::makePalette();
    EXPECT_EQ(toEmojiText(GetParam().text, palette), GetParam().emoji);
}

// "(nope)" begins like a code but matches none, so it stays, and conversion goes on at "(Y)". Line
// ends are kept as they came.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmojiText,
    ::testing::Values(EmojiCase{"BlanksAsSmile", ":):)\r\n", "\xF0\x9F\x99\x82\xF0\x9F\x99\x82\r\n"},
                      EmojiCase{"LongestMatch", ":'(:(", "\xF0\x9F\x98\xA2\xF0\x9F\x99\x81"},
                      EmojiCase{"UnknownStays", "(nope)(Y)", "(nope)\xF0\x9F\x91\x8D"},
                      EmojiCase{"LineEndsKept", "(L)\r\n(L)\n", "\xE2\x9D\xA4\xEF\xB8\x8F\r\n\xE2\x9D\xA4\xEF\xB8\x8F\n"},
                      EmojiCase{"CaseMatters", ":d", ":d"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EmojiMapping, AWholeOutputTextKeepsItsRows)
{
    test::EditorFixture f;
    f.editor.choosePaletteEntry(42);
    f.editor.paintCell(13);
    const std::string emoji = toEmojiText(f.editor.outputText(), f.palette);
    size_t lines = 0;
    // Steps over both characters of a line end, so that none is counted twice.
    for (size_t p = emoji.find("\r\n"); p != std::string::npos; p = emoji.find("\r\n", p + 2))
        ++lines;
    EXPECT_EQ(lines, 10u);
    // Row 1 starts after the first line end: cell 12 is blank and converts as ":)", cell 13 holds
    // "(Y)", four bytes each.
    EXPECT_EQ(emoji.substr(emoji.find("\r\n") + 2, 8), "\xF0\x9F\x99\x82\xF0\x9F\x91\x8D");
}
