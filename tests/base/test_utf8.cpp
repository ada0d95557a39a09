#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavolin;

namespace {

// The code points decodeUtf8 reads from a whole text, kNotUtf8 for each
// byte that starts no well-formed sequence.
std::vector<char32_t> decodeAll(std::string_view text)
{
    std::vector<char32_t> out;
    for (size_t pos = 0; pos < text.size();)
        out.push_back(decodeUtf8(text, pos));
    return out;
}

} // namespace

TEST(Utf8, DecodesWellFormedAndRefusesEachIllFormedByteAlone)
{
    const char32_t bad = kNotUtf8;
    const struct {
        std::string bytes;
        std::vector<char32_t> points;
    } cases[] = {
        {"a\x7F", {'a', 0x7F}},
        {"\xC2\x80\xDF\xBF", {0x80, 0x7FF}},                           // two bytes, both ends
        {"\xE0\xA0\x80\xEF\xBF\xBF", {0x800, 0xFFFF}},                 // three
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {0x10000, 0x10FFFF}},     // four
        {"\xC0\xAF", {bad, bad}},                                      // overlong "/"
        {"\xE0\x80\xAF", {bad, bad, bad}},                             // overlong, three bytes
        {"\xF0\x80\x80\xAF", {bad, bad, bad, bad}},                    // overlong, four bytes
        {"\xED\xA0\x80", {bad, bad, bad}},                             // a surrogate
        {"\xF4\x90\x80\x80", {bad, bad, bad, bad}},                    // past U+10FFFF
        {"\xF5\x80", {bad, bad}},                                      // no such lead byte
        {"\xE2\x82", {bad, bad}},                                      // cut short at the end
        {"\xE2(\xAC", {bad, '(', bad}},                                // cut short inside
        {"\x80x", {bad, 'x'}},                                         // a lone continuation
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeAll(c.bytes), c.points) << testing::PrintToString(c.bytes);
        EXPECT_EQ(isValidUtf8(c.bytes), std::find(c.points.begin(), c.points.end(), bad) == c.points.end())
            << testing::PrintToString(c.bytes);
    }
}

TEST(Utf8, AppendsWhatItDecodes)
{
    for (char32_t cp : {char32_t(0), char32_t(0x7F), char32_t(0x80), char32_t(0x7FF), char32_t(0x800),
                        char32_t(0xD7FF), char32_t(0xE000), char32_t(0xFFFF), char32_t(0x10000),
                        char32_t(0x1F984), char32_t(0x10FFFF)}) {
        std::string text;
        appendUtf8(text, cp);
        size_t pos = 0;
        EXPECT_EQ(decodeUtf8(text, pos), cp);
        EXPECT_EQ(pos, text.size());
    }
}
