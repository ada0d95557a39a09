#include "gridfile/grid_format.h"

#include <gtest/gtest.h>

using namespace tavolin;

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
                       std::string s;
                       for (int i = 0; i < 120; ++i)
                           s += "(Y)\r\n";
                       return s + "1\r\n";
                   }(),
                   std::vector<std::string>(120, "(Y)"), 1}),
    [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_EQ(toUtf8("\x80"), "\xe2\x82\xac");
    EXPECT_EQ(toUtf8("\x81"), "\xc2\x81");
    // Overlong and surrogate forms are not UTF-8: every byte becomes a character.
    EXPECT_EQ(toUtf8("\xc0\xaf"), "\xc3\x80\xc2\xaf");
    EXPECT_EQ(toUtf8("\xed\xa0\x80"), "\xc3\xad\xc2\xa0\xe2\x82\xac");
    // A sequence cut short at the end.
    EXPECT_EQ(toUtf8("a\xe2\x82"), "a\xc3\xa2\xe2\x80\x9a");
}

TEST(WriteFormat, SizeLineThenCodes)
{
    GridState g;
    g.sizeMode = 1;
    g.cells[0].code = "(Y)";
    g.cells[119].code = "Größe";
    const std::string s = writeGridFile(g);
    EXPECT_EQ(s.substr(0, 10), "1\r\n(Y)\r\n:)");
    EXPECT_EQ(s.substr(s.size() - 9), "Größe\r\n");
    EXPECT_EQ(s.substr(0, 3), "1\r\n");
}
