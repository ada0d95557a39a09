/*
 * Checks where the grid's boxes, the output box and the window's edge stand at 12 and at 15
 * columns. Places are tested three ways: a few written out by hand through an Editor, all of them
 * by formula on a bare GridLayout, and whole layouts compared with each other after size requests
 * and toggles.
 */
#include "test_support.h"

#include <gtest/gtest.h>

using namespace tavolin;

namespace {

// One expected box. The size mode is passed to SetGridSize as it is, so it may be a number other
// than 0 and 1.
struct CellPlace {
    int sizeMode;
    int cell;
    float left;
    float top;
};

class Layout : public ::testing::TestWithParam<CellPlace>, protected test::EditorFixture {};

} // namespace

TEST_P(Layout, CellStandsWhereTheTableSays)
{
    const CellPlace& p = GetParam();
    editor.SetGridSize(p.sizeMode);
    const RectF& r = editor.layout().cells[static_cast<size_t>(p.cell)];
    // Exact comparison is fine here: all the places are whole numbers small enough for a float to
    // hold exactly.
    EXPECT_EQ(r.left, p.left);
    EXPECT_EQ(r.top, p.top);
    EXPECT_EQ(r.width, 315.0f);
    EXPECT_EQ(r.height, 315.0f);
}

// Cell 119 is column 11, row 9 at 12 columns: left 3120 + 11 * 315 = 6585, top 120 + 9 * 315 =
// 2955. At 15 columns it is column 14, row 7: 7530 and 2325. Modes 7 and -1 must give the
// 12-column places.
INSTANTIATE_TEST_SUITE_P(Places, Layout,
                         ::testing::Values(CellPlace{0, 0, 3120, 120}, CellPlace{0, 11, 6585, 120},
                                           CellPlace{0, 12, 3120, 435}, CellPlace{0, 119, 6585, 2955},
                                           CellPlace{1, 14, 7530, 120}, CellPlace{1, 15, 3120, 435},
                                           CellPlace{1, 119, 7530, 2325}, CellPlace{7, 11, 6585, 120},
                                           CellPlace{7, 12, 3120, 435}, CellPlace{-1, 119, 6585, 2955}));

TEST(LayoutFormula, EveryCellInBothSizes)
{
    for (int mode : {0, 1}) {
        GridLayout g = GridLayout::design();
        g.arrange(mode);
        const int n = mode == 1 ? 15 : 12;
        for (int i = 0; i < kCellCount; ++i) {
            const RectF& r = g.cells[static_cast<size_t>(i)];
            EXPECT_EQ(r.left, 3120.0f + 315.0f * static_cast<float>(i % n)) << i;
            EXPECT_EQ(r.top, 120.0f + 315.0f * static_cast<float>(i / n)) << i;
        }
        // The right edge is 3120 + 15 * 315 = 7845 or 3120 + 12 * 315 = 6900. The output box is as
        // wide as the cells, and the window ends 240 beyond them; the output box's top and height
        // do not depend on the mode.
        const RectF& last = g.cells[kCellCount - 1];
        EXPECT_EQ(last.left + last.width, mode == 1 ? 7845.0f : 6900.0f);
        EXPECT_EQ(last.top + last.height, mode == 1 ? 2640.0f : 3270.0f);
        EXPECT_EQ(g.outputBox.width, mode == 1 ? 4725.0f : 3780.0f);
        EXPECT_EQ(g.outputBox.left, 3120.0f);
        EXPECT_EQ(g.outputBox.top, 3360.0f);
        EXPECT_EQ(g.outputBox.height, 2175.0f);
        EXPECT_EQ(g.windowWidth, mode == 1 ? 8085.0f : 7140.0f);
    }
}

TEST(LayoutFormula, SizeSevenIsTwelveColumns)
{
    Palette palette = test::makePalette();
    test::RecordingWarnings w;
    Editor a(palette, w), b(palette, w);
    a.SetGridSize(7);
    b.SetGridSize(0);
    EXPECT_EQ(a.layout(), b.layout());
    // The request for 7 is kept as mode 0, not as 7.
    EXPECT_EQ(a.SizeMode(), 0);
    EXPECT_EQ(a.outputText(), b.outputText());
}

TEST(LayoutFormula, ToggleTwiceRestoresEverything)
{
    test::EditorFixture f;
    f.editor.SetGridSize(0);
    f.editor.choosePaletteEntry(40);
    f.editor.paintCell(13);
    const GridLayout layout = f.editor.layout();
    const std::string text = f.editor.outputText();
    f.editor.toggle();
    EXPECT_EQ(f.editor.SizeMode(), 1);
    EXPECT_EQ(f.editor.layout().windowWidth, 8085.0f);
    // The same codes with the row ends after 15 instead of 12.
    EXPECT_NE(f.editor.outputText(), text);
    EXPECT_EQ(f.editor.cell(13).code, ":D") << "codes never move between cells";
    f.editor.toggle();
    EXPECT_EQ(f.editor.SizeMode(), 0);
    EXPECT_EQ(f.editor.layout(), layout);
    EXPECT_EQ(f.editor.outputText(), text);
}
