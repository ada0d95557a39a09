/*
 * Checks the fixed palette table against the block as the user sees it, and the lookup from a code
 * to its entry. The table's order by index differs from the order on screen, so both are tested:
 * entry 0 is "(A)" in row 1, column 3, while ":)" in the top left corner is entry 34.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <set>

using namespace tavolin;

TEST(Palette, TableAsTheUserSeesIt)
{
    // Row by row, columns 0 to 7, as the palette block shows it.
    const char* rows[6][8] = {
        {":)", ":(", "(H)", ":D", ":P", ":|", ":O", ":S"},
        {";)", ":'(", ":$", "(A)", ":@", "(F)", "(W)", "(%)"},
        {"(#)", "(S)", "(R)", "(8)", "(*)", "(M)", "(?)", "(I)"},
        {"({)", "(})", "(X)", "(Z)", "(&)", "(@)", "(O)", "(C)"},
        {"(B)", "(D)", "(~)", "(P)", ":[", "(E)", "(T)", "(6)"},
        {"(L)", "(U)", "(K)", "(N)", "(Y)", "(^)", "(G)", ""},
    };
    std::set<std::pair<int, int>> places;
    std::set<std::string_view> codes;
    for (const PaletteSlot& s : paletteTable()) {
        // These stop the test on failure, because the column and row index the array of expected
        // codes below.
        ASSERT_GE(s.column, 0);
        ASSERT_LT(s.column, 8);
        ASSERT_GE(s.row, 0);
        ASSERT_LT(s.row, 6);
        EXPECT_EQ(s.code, rows[s.row][s.column]) << "entry " << s.index;
        places.insert({s.column, s.row});
        codes.insert(s.code);
    }
    // With the ranges checked above, 48 different places fill all 6 rows of 8. The blank's empty
    // string counts as one of the 48 codes.
    EXPECT_EQ(places.size(), 48u) << "every place is taken once";
    EXPECT_EQ(codes.size(), 48u) << "codes are unique";
    // An entry's position equals its index, so the table can be subscripted by index.
    for (int k = 0; k < kPaletteSize; ++k)
        EXPECT_EQ(paletteTable()[static_cast<size_t>(k)].index, k);
    // A few by index, as the catalogue lists them.
    EXPECT_EQ(paletteTable()[0].code, "(A)");
    EXPECT_EQ(paletteTable()[34].code, ":)");
    EXPECT_EQ(paletteTable()[40].code, ":D");
    EXPECT_EQ(paletteTable()[44].code, ":|");
    EXPECT_EQ(paletteTable()[46].code, ";)");
}

TEST(Palette, OnlyTheBlankEntryHasNoPictureAndNoCode)
{
    const Palette palette = test::makePalette();
    for (const PaletteEntry& e : palette.entries()) {
        // Comparing two truth values tests both directions: the blank has no code, and no other
        // entry lacks one.
        EXPECT_EQ(e.code.empty(), e.index == kBlankEntry);
        EXPECT_EQ(e.picture == nullptr, e.index == kBlankEntry);
    }
}

struct LookupCase {
    const char* code;
    int expected; // -1: no entry
};

class PaletteLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(PaletteLookup, FindsTheFirstExactMatch)
{
    const Palette palette = test::makePalette();
    const PaletteEntry* e = palette.find(GetParam().code);
    if (GetParam().expected < 0) {
        EXPECT_EQ(e, nullptr);
    } else {
        // Stops here on a miss, before the pointer is followed.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->index, GetParam().expected);
    }
}

// The match is on the whole string: a different case, a leading space or a missing bracket finds
// nothing. The empty string is no miss, it finds the blank entry, 47.
INSTANTIATE_TEST_SUITE_P(Codes, PaletteLookup,
                         ::testing::Values(LookupCase{":)", 34}, LookupCase{"", 47}, LookupCase{":D", 40},
                                           LookupCase{":d", -1}, LookupCase{"(y)", -1},
                                           LookupCase{"(Y)", 42}, LookupCase{":|", 44},
                                           LookupCase{" :)", -1}, LookupCase{"(Y", -1},
                                           LookupCase{"({)", 14}));
