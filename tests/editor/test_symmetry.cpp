// Symmetric painting: the images of a cell under each symmetry at even and
// odd sizes, square and not; strokes, shapes and fills painted with their
// images as one step.
#include "editor/drawing.h"
#include "editor/gestures.h"
#include "editor/history.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tavolin;

namespace {

using Art = std::vector<std::string>;

// A set of cells of a grid of `size` as art: `mark` for a cell in it.
Art artOf(const CellSet& cells, GridSize size, char mark = 'o')
{
    Art art(size_t(size.rows), std::string(size_t(size.columns), '.'));
    cells.forEach([&](size_t i) { art[i / size_t(size.columns)][i % size_t(size.columns)] = mark; });
    return art;
}

// The cells holding the one-character `code`, as art.
Art artOf(const Editor& editor, const std::string& code)
{
    CellSet cells(size_t(editor.cellCount()));
    for (int i = 0; i < editor.cellCount(); ++i)
        if (editor.cell(i).code == code)
            cells.set(size_t(i));
    return artOf(cells, editor.gridSize(), code[0]);
}

struct ImageCase {
    const char* name;
    GridSize size;
    Symmetry symmetry;
    int column, row;
    Art images; // the cell and its images
};

class Images : public ::testing::TestWithParam<ImageCase> {};

TEST_P(Images, OfACell)
{
    const ImageCase& c = GetParam();
    const int cell = c.row * c.size.columns + c.column;
    const std::vector<int> images = symmetryImages(cell, c.size, c.symmetry);
    ASSERT_FALSE(images.empty());
    EXPECT_EQ(images.front(), cell);
    CellSet set(size_t(c.size.cellCount()));
    for (const int i : images)
        set.set(size_t(i));
    EXPECT_EQ(set.count(), images.size()) << "each image once";
    EXPECT_EQ(artOf(set, c.size), c.images);
    // Every image has the same images: the set is closed.
    for (const int i : images) {
        std::vector<int> again = symmetryImages(i, c.size, c.symmetry);
        std::sort(again.begin(), again.end());
        std::vector<int> all = images;
        std::sort(all.begin(), all.end());
        EXPECT_EQ(again, all) << "from cell " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Images,
    ::testing::Values(
        ImageCase{"OffEven", {4, 4}, Symmetry::Off, 1, 0, {".o..", "....", "....", "...."}},
        ImageCase{"LeftRightEven", {4, 3}, Symmetry::LeftRight, 0, 1, {"....", "o..o", "...."}},
        ImageCase{"LeftRightOddMiddle", {5, 3}, Symmetry::LeftRight, 2, 1, {".....", "..o..", "....."}},
        ImageCase{"TopBottomEven", {3, 4}, Symmetry::TopBottom, 2, 0, {"..o", "...", "...", "..o"}},
        ImageCase{"TopBottomOddMiddle", {3, 5}, Symmetry::TopBottom, 0, 2, {"...", "...", "o..", "...", "..."}},
        ImageCase{"FourWaysEven", {4, 4}, Symmetry::FourWays, 0, 1, {"....", "o..o", "o..o", "...."}},
        ImageCase{"FourWaysOddOnAnAxis", {5, 5}, Symmetry::FourWays, 2, 0, {"..o..", ".....", ".....", ".....", "..o.."}},
        ImageCase{"FourWaysOddCentre", {5, 5}, Symmetry::FourWays, 2, 2, {".....", ".....", "..o..", ".....", "....."}},
        ImageCase{"FourWaysNotSquare", {6, 3}, Symmetry::FourWays, 1, 0, {".o..o.", "......", ".o..o."}},
        ImageCase{"DiagonalEven", {4, 4}, Symmetry::Diagonal, 3, 0, {"...o", "....", "....", "o..."}},
        ImageCase{"DiagonalOnTheDiagonal", {5, 5}, Symmetry::Diagonal, 1, 1, {".....", ".o...", ".....", ".....", "....."}},
        ImageCase{"DiagonalNotSquare", {6, 3}, Symmetry::Diagonal, 1, 0, {".o....", "......", "......"}},
        ImageCase{"HalfTurnEven", {4, 3}, Symmetry::HalfTurn, 0, 0, {"o...", "....", "...o"}},
        ImageCase{"HalfTurnOddCentre", {5, 3}, Symmetry::HalfTurn, 2, 1, {".....", "..o..", "....."}},
        ImageCase{"QuarterTurnEven", {4, 4}, Symmetry::QuarterTurn, 1, 0, {".o..", "...o", "o...", "..o."}},
        ImageCase{"QuarterTurnOdd", {5, 5}, Symmetry::QuarterTurn, 2, 0, {"..o..", ".....", "o...o", ".....", "..o.."}},
        ImageCase{"QuarterTurnOddCentre", {5, 5}, Symmetry::QuarterTurn, 2, 2, {".....", ".....", "..o..", ".....", "....."}},
        ImageCase{"QuarterTurnNotSquare", {4, 3}, Symmetry::QuarterTurn, 1, 0, {".o..", "....", "...."}},
        ImageCase{"OneCell", {1, 1}, Symmetry::QuarterTurn, 0, 0, {"o"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Symmetry, NamesKeysAndFit)
{
    for (const Symmetry s : kSymmetries)
        EXPECT_EQ(symmetryFromKey(symmetryKey(s)), s);
    EXPECT_EQ(symmetryFromKey("sideways"), std::nullopt);
    EXPECT_EQ(symmetryName(Symmetry::FourWays), "Four ways");
    EXPECT_TRUE(symmetryFits(Symmetry::Diagonal, {7, 7}));
    EXPECT_FALSE(symmetryFits(Symmetry::QuarterTurn, {12, 10}));
    EXPECT_TRUE(symmetryFits(Symmetry::HalfTurn, {12, 10}));
    // A cell outside the grid has no images.
    EXPECT_EQ(symmetryImages(16, {4, 4}, Symmetry::FourWays), std::vector<int>{16});
    EXPECT_EQ(symmetryImages(-1, {4, 4}, Symmetry::FourWays), std::vector<int>{-1});
}

class SymmetricPainting : public ::testing::Test, protected test::EditorFixture {
protected:
    void SetUp() override { editor.setCurrentCode("o"); }
};

// A stroke dragged with Four ways paints its four images as it goes, at an
// even and an odd size, and is one undo step.
TEST_F(SymmetricPainting, StrokeAtEvenAndOddSizes)
{
    struct View : GestureView {
        void previewChanged(const CellSet&, const CellSet&) override {}
        void shapeUnderway(bool) override {}
    } view;
    History history(editor);
    DrawingGestures gestures(editor, view);
    gestures.setSymmetry(Symmetry::FourWays);
    const struct {
        GridSize size;
        int from, to;
        Art painted;
    } cases[] = {
        {{6, 4}, 0, 2, {"oooooo", "......", "......", "oooooo"}},
        {{5, 5}, 5, 7, {".....", "ooooo", ".....", "ooooo", "....."}},
        {{5, 5}, 2, 12, {"..o..", "..o..", "..o..", "..o..", "..o.."}},
    };
    for (const auto& c : cases) {
        editor.setGridSize(c.size);
        editor.clearAll();
        const size_t steps = history.undoSteps();
        gestures.press(c.from, false, false);
        gestures.dragTo(c.to);
        gestures.release();
        EXPECT_EQ(artOf(editor, "o"), c.painted);
        EXPECT_EQ(history.undoSteps(), steps + 1);
        history.undo();
        EXPECT_EQ(artOf(editor, "o"), artOf(CellSet(), c.size));
    }
}

TEST_F(SymmetricPainting, ShapesAndFillsPaintTheirImages)
{
    editor.setGridSize({5, 5});
    // A line along the top, turned a quarter at a time: the frame.
    paintLine(editor, 0, 4, Symmetry::QuarterTurn, "line");
    EXPECT_EQ(artOf(editor, "o"), (Art{"ooooo", "o...o", "o...o", "o...o", "ooooo"}));
    // The region inside the frame is filled, with its diagonal images
    // (inside as well): nothing else.
    editor.setCurrentCode("x");
    fillRegion(editor, 6, Symmetry::Diagonal);
    EXPECT_EQ(artOf(editor, "x"), (Art{".....", ".xxx.", ".xxx.", ".xxx.", "....."}));
    // A rectangle half turned at a size that is not square.
    editor.setGridSize({6, 3});
    editor.clearAll();
    editor.setCurrentCode("o");
    paintRectangle(editor, 0, 7, Symmetry::HalfTurn);
    EXPECT_EQ(artOf(editor, "o"), (Art{"oo....", "oo..oo", "....oo"}));
    // The diagonal does not fit it: the rectangle alone.
    editor.clearAll();
    paintRectangle(editor, 0, 7, Symmetry::Diagonal);
    EXPECT_EQ(artOf(editor, "o"), (Art{"oo....", "oo....", "......"}));
}

} // namespace
