/*
 * Checks the grid file format on bytes in memory, with no file on disk. readGridFile turns bytes
 * into either a GridFileContent or a numbered Failure, and writeGridFile turns a GridState into
 * bytes. The format has two forms: lines "0" and "1" set one of two designed sizes and may stand
 * anywhere, while a "CxR" first line gives the size outright and makes every later line a code.
 * The tests take reading in the first form, byte decoding, then the sized form with its limits,
 * and end by writing grids and reading them back.
 */
#include "gridfile/grid_format.h"
#include "editor/grid_layout.h"

#include <gtest/gtest.h>

using namespace tavolin;

// One input and what must be read from it. sizeMode is empty when no line of the input is a size
// line, which is not the same as mode 0.
struct FormatCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> codes;
    std::optional<int> sizeMode;
};

class ReadFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ReadFormat, Lines)
{
    auto r = readGridFile(GetParam().bytes);
    ASSERT_TRUE(std::holds_alternative<GridFileContent>(r));
    const auto& c = std::get<GridFileContent>(r);
    EXPECT_EQ(c.codes, GetParam().codes);
    EXPECT_EQ(c.sizeMode, GetParam().sizeMode);
}

// In "LfCr" the LF ends "a" and the CR then ends an empty line, so three codes come out, unlike CR
// LF, which is one end. Of several size lines the last one wins: "1" then "0" gives mode 0. Hex
// escapes take in every hex digit that follows, so the literals are split before "1", "0" and "b".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFormat,
    ::testing::Values(
        FormatCase{"Empty", "", {}, std::nullopt},
        FormatCase{"OnlyLineEnd", "\r\n", {""}, std::nullopt},
        FormatCase{"CrLfThenLf", "a\r\n\nb", {"a", "", "b"}, std::nullopt},
        FormatCase{"LfCr", "a\n\rb", {"a", "", "b"}, std::nullopt},
        FormatCase{"SizeLinesAnywhere", "x\r\n1\r\ny\r\n0\r\n", {"x", "y"}, 0},
        FormatCase{"SpacedSizeLineIsACode", " 1\r\n1 \r\n", {" 1", "1 "}, std::nullopt},
        FormatCase{"TabIsText", "a\tb\r\n", {"a\tb"}, std::nullopt},
        // A byte-order mark at the very start is skipped; later it is a character.
        FormatCase{"ByteOrderMark", "\xEF\xBB\xBF" "1\r\n\xEF\xBB\xBF" "1\r\n", {"\xEF\xBB\xBF" "1"}, 1},
        FormatCase{"ByteOrderMarkThenWindows1252", "\xEF\xBB\xBF" "0\r\ncaf\xe9\r\n", {"caf\xc3\xa9"}, 0},
        FormatCase{"LongestCode", std::string(kMaxCodeBytes, 'x'), {std::string(kMaxCodeBytes, 'x')}, std::nullopt},
        FormatCase{"Exactly120", [] {
                       // 120 codes and a size line make 121 lines, which must load: a size line
                       // takes no cell and does not count towards the limit.
                       std::string s;
                       for (int i = 0; i < 120; ++i)
                           s += "(Y)\r\n";
                       return s + "1\r\n";
                   }(),
                   std::vector<std::string>(120, "(Y)"), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Two refusals with different numbers: bytes that cannot be in a grid file give 321, more codes
// than cells give 9. The length 3 is passed for "a\0b" because the string would otherwise end at
// its NUL.
TEST(ReadFormatFailures, ControlBytesAndTooManyCodes)
{
    // Control bytes, a C1 control or a line separator in UTF-8, a code past the bound.
    for (std::string bad : {std::string("a\0b", 3), std::string("\x01"), std::string("a\x1b[0m"),
                            std::string("\x7f"), std::string("a\xC2\x85" "b"), std::string("\xE2\x80\xA8"),
                            std::string(kMaxCodeBytes + 1, 'x')}) {
        auto r = readGridFile(bad);
        ASSERT_TRUE(std::holds_alternative<Failure>(r));
        EXPECT_EQ(std::get<Failure>(r).number, 321);
    }
    // With no size line the limit is the 120 cells of the designed sizes, so the 121st code is the
    // one refused.
    std::string s;
    for (int i = 0; i < 121; ++i)
        s += "x\n";
    auto r = readGridFile(s);
    ASSERT_TRUE(std::holds_alternative<Failure>(r));
    EXPECT_EQ(std::get<Failure>(r).number, 9);
    EXPECT_EQ(std::get<Failure>(r).description, "Subscript out of range");
}

TEST(Encoding, Utf8StaysAndOtherBytesAreWindows1252)
{
    EXPECT_EQ(toUtf8("plain"), "plain");
    EXPECT_EQ(toUtf8("caf\xc3\xa9"), "caf\xc3\xa9");
    EXPECT_EQ(toUtf8("caf\xe9"), "caf\xc3\xa9");
    // 0x80 is the euro sign in Windows-1252, U+20AC. 0x81 has no character there and becomes the
    // code point of the same number, U+0081.
    EXPECT_EQ(toUtf8("\x80"), "\xe2\x82\xac");
    EXPECT_EQ(toUtf8("\x81"), "\xc2\x81");
    // Overlong and surrogate forms are not UTF-8: every byte becomes a character.
    EXPECT_EQ(toUtf8("\xc0\xaf"), "\xc3\x80\xc2\xaf");
    // Byte by byte: ED becomes U+00ED, A0 becomes U+00A0 and 80 the euro sign, seven bytes of
    // UTF-8 from three.
    EXPECT_EQ(toUtf8("\xed\xa0\x80"), "\xc3\xad\xc2\xa0\xe2\x82\xac");
    // A sequence cut short at the end.
    EXPECT_EQ(toUtf8("a\xe2\x82"), "a\xc3\xa2\xe2\x80\x9a");
}

TEST(WriteFormat, SizeLineThenCodes)
{
    GridState g;
    g.size = kWideSize;
    g.cells[0].code = "(Y)";
    g.cells[119].code = "Größe";
    const std::string s = writeGridFile(g);
    // Ten bytes: three for the size line, five for "(Y)" with its line end, two for the ":)" that
    // stands for blank cell 1.
    EXPECT_EQ(s.substr(0, 10), "1\r\n(Y)\r\n:)");
    // "Größe" is seven bytes in UTF-8, as ö and ß take two each; the line end makes nine.
    EXPECT_EQ(s.substr(s.size() - 9), "Größe\r\n");
    EXPECT_EQ(s.substr(0, 3), "1\r\n");
}

// Grids of any other size: the "CxR" size line, then the codes.
struct SizedCase {
    const char* name;
    std::string bytes;
    GridSize size;
    std::vector<std::string> codes;
};

class ReadSizedFormat : public ::testing::TestWithParam<SizedCase> {};

// A size read from a "CxR" line comes back in `size` and leaves sizeMode empty, even for 12x10,
// which also has a mode. A caller has to look at both.
TEST_P(ReadSizedFormat, FirstLineIsTheOnlySizeLine)
{
    auto r = readGridFile(GetParam().bytes);
    ASSERT_TRUE(std::holds_alternative<GridFileContent>(r));
    const auto& c = std::get<GridFileContent>(r);
    ASSERT_TRUE(c.size.has_value());
    EXPECT_EQ(*c.size, GetParam().size);
    EXPECT_EQ(c.sizeMode, std::nullopt);
    EXPECT_EQ(c.codes, GetParam().codes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadSizedFormat,
    ::testing::Values(SizedCase{"ZeroAndOneAreCodes", "2x2\r\n0\r\n1\r\n(Y)\r\n:)\r\n", {2, 2}, {"0", "1", "(Y)", ":)"}},
                      SizedCase{"AnotherSizeLineIsACode", "3x1\r\n3x1\r\n", {3, 1}, {"3x1"}},
                      SizedCase{"FewerCodes", "30x30\nq", {30, 30}, {"q"}},
                      SizedCase{"UpperCaseAndLf", "1X100\n", {1, 100}, {}},
                      SizedCase{"ByteOrderMark", "\xEF\xBB\xBF" "100x1\r\n", {100, 1}, {}},
                      SizedCase{"DesignedSizeWritten", "12x10\r\na\r\n", {12, 10}, {"a"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole line must be digits, an "x" and digits, or it is kept as the first code. This differs
// from "101x1", which has the right form but a side out of range and is refused.
TEST(ReadSizedFormat, NotASizeLineIsACode)
{
    for (const char* line : {"x30", "30x", "30x30x1", " 30x30", "30 x 30", "3.0x3", "30×30"}) {
        auto r = readGridFile(std::string(line) + "\r\n");
        ASSERT_TRUE(std::holds_alternative<GridFileContent>(r)) << line;
        EXPECT_FALSE(std::get<GridFileContent>(r).size.has_value()) << line;
        EXPECT_EQ(std::get<GridFileContent>(r).codes, std::vector<std::string>{line});
    }
}

TEST(ReadSizedFormat, RefusedAsTheDesignedFormRefuses)
{
    // More code lines than the size holds, as a 121st line is refused.
    std::string over = "2x3\r\n";
    // 2x3 has six cells, so the seventh line is one too many.
    for (int i = 0; i < 7; ++i)
        over += "x\r\n";
    auto r = readGridFile(over);
    ASSERT_TRUE(std::holds_alternative<Failure>(r));
    EXPECT_EQ(std::get<Failure>(r).number, 9);
    // Exactly full is fine, at the largest size too.
    std::string full = "100x100\r\n";
    for (int i = 0; i < 100 * 100; ++i)
        full += ":)\r\n";
    r = readGridFile(full);
    ASSERT_TRUE(std::holds_alternative<GridFileContent>(r));
    EXPECT_EQ(std::get<GridFileContent>(r).codes.size(), 10000u);
    // The last line needs no line end to count, so this is code 10001.
    r = readGridFile(full + ":)");
    ASSERT_TRUE(std::holds_alternative<Failure>(r));
    EXPECT_EQ(std::get<Failure>(r).number, 9);
    // A side outside 1..100, and a control byte in a code.
    for (const std::string bad : {"0x5\r\n", "5x0\r\n", "101x1\r\n", "1x101\r\n", "999999999x1\r\n", "2x2\r\na\x01\r\n"}) {
        r = readGridFile(bad);
        ASSERT_TRUE(std::holds_alternative<Failure>(r)) << bad;
        EXPECT_EQ(std::get<Failure>(r).number, 321) << bad;
    }
}

TEST(ReadSizedFormat, TheSizeSetsTheLimitOfBytes)
{
    // Long codes beyond the designed sizes' limit load at a size that holds them...
    const std::string code(kMaxCodeBytes, 'x');
    // This first line is seven bytes with its end, the number cut off below to get the same codes
    // without a size. 200 codes fit the 400 cells, so only the byte limit is in question.
    std::string big = "20x20\r\n";
    for (int i = 0; i < 200; ++i)
        big += code + "\r\n";
    ASSERT_GT(big.size(), kMaxGridFileBytes);
    EXPECT_TRUE(std::holds_alternative<GridFileContent>(readGridFile(big)));
    // ...and not without a size line, nor past what the size can hold.
    auto r = readGridFile(big.substr(7));
    ASSERT_TRUE(std::holds_alternative<Failure>(r));
    // 200 codes are also more than 120 cells, so the description shows that the byte limit is
    // reported ahead of the count.
    EXPECT_EQ(std::get<Failure>(r).description, "File is larger than 1 MiB and cannot be a grid file");
    // A small size does not lower the limit below that of the designed sizes.
    EXPECT_EQ(maxGridFileBytes({2, 2}), kMaxGridFileBytes);
    // Nine bytes for "100x100" and its line end, then 10000 codes of the longest length, each with
    // a two-byte end.
    EXPECT_GE(maxGridFileBytes({100, 100}), 9 + 10000 * (kMaxCodeBytes + 2));
    EXPECT_LE(maxGridFileBytes({100, 100}), kMaxAnyGridFileBytes);
}

TEST(WriteFormat, OtherSizesWriteTheirSize)
{
    GridState g;
    g.size = {3, 2};
    // Setting the size does not resize the cells; a new GridState already has its 120.
    g.cells.resize(6);
    g.cells[0].code = "0"; // a code like any other inside a sized file
    g.cells[5].code = "(Y)";
    EXPECT_FALSE(failed(unsavableCell(g)));
    // At the designed sizes such a cell cannot be saved in the Brennick form.
    GridState designed;
    // Index 13 at 12 columns is 1 * 12 + 1, counted from zero, hence row 2, column 2 in the
    // message.
    designed.cells[13].code = "1";
    ASSERT_TRUE(failed(unsavableCell(designed)));
    EXPECT_NE(failureOf(unsavableCell(designed)).description.find("row 2, column 2"), std::string::npos);
    EXPECT_FALSE(failed(unsavableCell(designed, GridFileType::BlanksKept)));
}

// What each file type writes, and that it reads back as the grid it was.
TEST(WriteFormat, BlankCellsAndSizeLinesByFileType)
{
    auto grid = [](GridSize size, std::vector<std::pair<int, std::string>> codes) {
        GridState g;
        g.size = size;
        g.cells.resize(static_cast<size_t>(size.cellCount()));
        for (const auto& [i, code] : codes)
            g.cells[static_cast<size_t>(i)].code = code;
        return g;
    };
    // Builds the expected bytes from runs of (count, line), so {119, ":)"} is 119 such lines.
    auto lines = [](std::initializer_list<std::pair<int, std::string>> runs) {
        std::string s;
        for (const auto& [n, line] : runs)
            for (int k = 0; k < n; ++k)
                s += line + "\r\n";
        return s;
    };
    // With blanks kept, a cell holding "0" or "1" changes the first line from a mode to "12x10" or
    // "15x8", since only after a "CxR" line are those two read as codes. At 3x2 both types write
    // the same bytes.
    const struct {
        const char* name;
        GridState grid;
        GridFileType type;
        std::string bytes;
        bool readsBackTheSame;
    } cases[] = {
        {"12x10 Brennick: blanks as smiles", grid(kDesignedSize, {{0, "(Y)"}}), GridFileType::Brennick,
         lines({{1, "0"}, {1, "(Y)"}, {119, ":)"}}), false},
        {"15x8 Brennick", grid(kWideSize, {{119, "(Y)"}}), GridFileType::Brennick,
         lines({{1, "1"}, {119, ":)"}, {1, "(Y)"}}), false},
        {"12x10 blanks kept", grid(kDesignedSize, {{0, "(Y)"}}), GridFileType::BlanksKept,
         lines({{1, "0"}, {1, "(Y)"}, {119, ""}}), true},
        {"15x8 blanks kept", grid(kWideSize, {{1, ":)"}}), GridFileType::BlanksKept,
         lines({{1, "1"}, {1, ""}, {1, ":)"}, {118, ""}}), true},
        {"15x8 blanks kept, a cell of 1", grid(kWideSize, {{2, "1"}, {3, "0"}}), GridFileType::BlanksKept,
         lines({{1, "15x8"}, {2, ""}, {1, "1"}, {1, "0"}, {116, ""}}), true},
        {"12x10 blanks kept, a cell of 0", grid(kDesignedSize, {{119, "0"}}), GridFileType::BlanksKept,
         lines({{1, "12x10"}, {119, ""}, {1, "0"}}), true},
        {"3x2 either type", grid({3, 2}, {{0, "0"}, {5, "(Y)"}}), GridFileType::Brennick,
         lines({{1, "3x2"}, {1, "0"}, {4, ""}, {1, "(Y)"}}), true},
        {"3x2 blanks kept", grid({3, 2}, {{0, "0"}, {5, "(Y)"}}), GridFileType::BlanksKept,
         lines({{1, "3x2"}, {1, "0"}, {4, ""}, {1, "(Y)"}}), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writeGridFile(c.grid, c.type), c.bytes) << c.name;
        const auto read = readGridFile(writeGridFile(c.grid, c.type));
        ASSERT_TRUE(std::holds_alternative<GridFileContent>(read)) << c.name;
        const GridFileContent& content = std::get<GridFileContent>(read);
        std::vector<std::string> codes;
        for (const GridCell& cell : c.grid.cells)
            codes.push_back(cell.code);
        // Compares two booleans, so a case marked false fails if its codes do come back equal: its
        // blanks must return as ":)".
        EXPECT_EQ(content.codes == codes, c.readsBackTheSame) << c.name;
        if (c.readsBackTheSame) {
            // The content holds either a size or a mode. sizeFor's argument is worked out even
            // when a size is present, so the inner value_or(0) is needed for an empty mode.
            EXPECT_EQ(content.size.value_or(GridLayout::sizeFor(content.sizeMode.value_or(0))), c.grid.size) << c.name;
        }
    }
}
