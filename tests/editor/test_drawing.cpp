#include "editor/drawing.h"
#include "editor/gestures.h"
#include "editor/history.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace tavolin;

namespace {

// A grid drawn as text: one string a row, one character a cell, '.' for a
// blank cell and any other character for the one-character code it holds.
// Rows left out are blank.
using Art = std::vector<std::string>;

void draw(Editor& editor, int columns, const Art& art)
{
    editor.SetGridSize(columns == 15 ? 1 : 0);
    std::vector<std::pair<int, std::string>> codes;
    for (int i = 0; i < kCellCount; ++i) {
        const size_t row = size_t(i / columns), column = size_t(i % columns);
        const char c = row < art.size() && column < art[row].size() ? art[row][column] : '.';
        codes.emplace_back(i, c == '.' ? std::string() : std::string(1, c));
    }
    editor.pasteCodes(codes);
}

// The grid as such text, every row given.
Art artOf(const Editor& editor)
{
    const int columns = GridLayout::columnsFor(editor.SizeMode());
    Art art(size_t(rowsFor(columns)));
    for (int i = 0; i < kCellCount; ++i) {
        const std::string& code = editor.cell(i).code;
        art[size_t(i / columns)] += code.empty() ? '.' : code.size() == 1 ? code[0] : '?';
    }
    return art;
}

// A whole grid's art: the rows given, each filled out with blanks, then rows
// of `rest` to the last row.
Art full(int columns, Art art, char rest = '.')
{
    for (std::string& row : art)
        row.resize(size_t(columns), '.');
    while (art.size() < size_t(rowsFor(columns)))
        art.emplace_back(size_t(columns), rest);
    return art;
}

// A set of cells as art: 'o' for a cell in it.
Art artOf(const CellSet& cells, int columns)
{
    Art art(size_t(rowsFor(columns)), std::string(size_t(columns), '.'));
    for (int i = 0; i < kCellCount; ++i) {
        if (cells.test(size_t(i)))
            art[size_t(i / columns)][size_t(i % columns)] = 'o';
    }
    return art;
}

// The designed grid of that width.
GridSize sized(int columns)
{
    return {columns, kCellCount / columns};
}

int at(int column, int row, int columns)
{
    return row * columns + column;
}

class Drawing : public ::testing::Test, protected test::EditorFixture {
protected:
    Drawing() { editor.setCurrentCode("o"); }
};

struct FillCase {
    const char* name;
    int columns;
    Art before;
    int column, row; // where the fill starts
    Art after;       // rows left out as `rest`
    char rest = '.';
};

class Fill : public ::testing::TestWithParam<FillCase>, protected test::EditorFixture {};

} // namespace

TEST_P(Fill, PaintsTheConnectedCellsOfTheSameCode)
{
    const FillCase& c = GetParam();
    draw(editor, c.columns, c.before);
    editor.setCurrentCode("o");
    fillRegion(editor, at(c.column, c.row, c.columns), Symmetry::Off);
    EXPECT_EQ(artOf(editor), full(c.columns, c.after, c.rest));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fill,
    ::testing::Values(
        // Only edge neighbours join: the blank cell touching by a corner stays.
        FillCase{"BoundedByOtherCodes", 12,
                 {"xxxxx.......",
                  "x...x.......",
                  "x..xx.......",
                  "xxx.x.......",
                  "xxxx........"},
                 1, 1,
                 {"xxxxx.......",
                  "xooox.......",
                  "xooxx.......",
                  "xxx.x.......",
                  "xxxx........"}},
        // A filled region of a code, not only blanks, and none of another code.
        FillCase{"ACodedRegion", 12,
                 {"xxyx", "yxxx"}, 0, 0,
                 {"ooyo", "yooo"}},
        FillCase{"WholeBlankGrid12", 12, {}, 5, 5, {}, 'o'},
        FillCase{"WholeBlankGrid15", 15, {}, 14, 7, {}, 'o'},
        FillCase{"SingleCell", 12,
                 {".x.", "x.x", ".x."}, 1, 1,
                 {".x.", "xox", ".x."}},
        // A region along the right edge does not run on into the next row's
        // first cell, which follows it in reading order.
        FillCase{"TouchingTheEdges15", 15,
                 {"xxxxxxxxxxxxx..",
                  "..xxxxxxxxxxxxx",
                  "x.xxxxxxxxxxxxx"},
                 14, 0,
                 {"xxxxxxxxxxxxxoo",
                  "..xxxxxxxxxxxxx",
                  "x.xxxxxxxxxxxxx"}},
        FillCase{"TouchingTheEdges12", 12,
                 {"x...........",
                  ".xxxxxxxxxxx",
                  "xxxxxxxxxxxx"},
                 11, 0,
                 {"xooooooooooo",
                  ".xxxxxxxxxxx",
                  "xxxxxxxxxxxx"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Drawing, FillFromACellOutsideTheGridPaintsNothing)
{
    const std::string text = editor.outputText();
    fillRegion(editor, -1, Symmetry::LeftRight);
    fillRegion(editor, kCellCount, Symmetry::Off);
    EXPECT_EQ(artOf(editor), full(12, {}));
    EXPECT_EQ(editor.outputText(), text);
}

struct ShapeCase {
    const char* name;
    int columns;
    int fromColumn, fromRow, toColumn, toRow;
    Art cells; // rows left out hold none
};

class Line : public ::testing::TestWithParam<ShapeCase> {};
class Rectangle : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Line, CellsAndTheSameBackwards)
{
    const ShapeCase& c = GetParam();
    const int from = at(c.fromColumn, c.fromRow, c.columns), to = at(c.toColumn, c.toRow, c.columns);
    EXPECT_EQ(artOf(lineCells(from, to, sized(c.columns)), c.columns), full(c.columns, c.cells));
    EXPECT_EQ(lineCells(to, from, sized(c.columns)), lineCells(from, to, sized(c.columns)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Line,
    ::testing::Values(
        ShapeCase{"Horizontal", 12, 1, 0, 10, 0, {".oooooooooo."}},
        ShapeCase{"Vertical", 15, 3, 7, 3, 4, {"", "", "", "", "...o", "...o", "...o", "...o"}},
        ShapeCase{"Diagonal", 12, 0, 0, 3, 3, {"o", ".o", "..o", "...o"}},
        ShapeCase{"Flat", 12, 0, 0, 11, 2, {"ooo", "...oooooo", ".........ooo"}},
        ShapeCase{"Steep", 12, 5, 0, 4, 9,
                  {".....o", ".....o", ".....o", ".....o", ".....o", "....o", "....o", "....o", "....o", "....o"}},
        ShapeCase{"RisingToTheRight", 15, 0, 7, 14, 0,
                  {"..............o", "............oo", "..........oo", "........oo", "......oo", "....oo", "..oo",
                   "oo"}},
        ShapeCase{"SingleCell", 12, 7, 4, 7, 4, {"", "", "", "", ".......o"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(Rectangle, OutlineFromEitherCorner)
{
    const ShapeCase& c = GetParam();
    const int a = at(c.fromColumn, c.fromRow, c.columns), b = at(c.toColumn, c.toRow, c.columns);
    EXPECT_EQ(artOf(rectangleCells(a, b, sized(c.columns)), c.columns), full(c.columns, c.cells));
    EXPECT_EQ(rectangleCells(b, a, sized(c.columns)), rectangleCells(a, b, sized(c.columns)));
    // The other two corners span the same rectangle.
    EXPECT_EQ(rectangleCells(at(c.fromColumn, c.toRow, c.columns), at(c.toColumn, c.fromRow, c.columns), sized(c.columns)),
              rectangleCells(a, b, sized(c.columns)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rectangle,
    ::testing::Values(ShapeCase{"Cell", 12, 2, 1, 2, 1, {"", "..o"}},
                      ShapeCase{"Row", 12, 9, 2, 3, 2, {"", "", "...ooooooo"}},
                      ShapeCase{"Column", 15, 0, 1, 0, 3, {"", "o", "o", "o"}},
                      ShapeCase{"Box", 12, 1, 1, 4, 4, {"", ".oooo", ".o..o", ".o..o", ".oooo"}},
                      ShapeCase{"FullFrame12", 12, 0, 0, 11, 9,
                                {"oooooooooooo", "o..........o", "o..........o", "o..........o", "o..........o",
                                 "o..........o", "o..........o", "o..........o", "o..........o", "oooooooooooo"}},
                      ShapeCase{"FullFrame15", 15, 14, 7, 0, 0,
                                {"ooooooooooooooo", "o.............o", "o.............o", "o.............o",
                                 "o.............o", "o.............o", "o.............o", "ooooooooooooooo"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Drawing, MirrorPaintsAcrossTheVerticalCentreLine)
{
    // 12 columns: column 2 mirrors onto column 9, and no column onto itself.
    paintLine(editor, at(0, 0, 12), at(2, 0, 12), Symmetry::LeftRight);
    paintLine(editor, at(5, 1, 12), at(5, 1, 12), Symmetry::LeftRight);
    EXPECT_EQ(artOf(editor), full(12, {"ooo......ooo", ".....oo....."}));

    // 15 columns: the middle column (7) is its own mirror.
    editor.clearAll();
    draw(editor, 15, {});
    editor.setCurrentCode("o");
    paintLine(editor, at(7, 0, 15), at(7, 1, 15), Symmetry::LeftRight);
    paintRectangle(editor, at(0, 3, 15), at(1, 4, 15), Symmetry::LeftRight);
    EXPECT_EQ(artOf(editor), full(15, {".......o", ".......o", "", "oo...........oo", "oo...........oo"}));
    EXPECT_EQ(mirrorCell(at(7, 5, 15), sized(15)), at(7, 5, 15));
    EXPECT_EQ(mirrorCell(at(0, 5, 15), sized(15)), at(14, 5, 15));
    EXPECT_EQ(mirrorCell(at(6, 3, 12), sized(12)), at(5, 3, 12));
}

TEST_F(Drawing, MirroredFillPaintsTheMirrorImageOfTheRegion)
{
    // The region's mirror image is painted whatever it held; the region
    // around the mirror cell is not what is filled.
    draw(editor, 12, {"..x.......y.", "xxx........."});
    editor.setCurrentCode("o");
    fillRegion(editor, 0, Symmetry::LeftRight);
    EXPECT_EQ(artOf(editor), full(12, {"oox.......oo", "xxx........."}));
}

struct MoveCase {
    const char* name;
    int columns;
    Rearrangement move;
    Art before;
    Art after; // rows left out are blank
};

class Move : public ::testing::TestWithParam<MoveCase>, protected test::EditorFixture {};

TEST_P(Move, MovesEveryCell)
{
    const MoveCase& c = GetParam();
    draw(editor, c.columns, c.before);
    rearrange(editor, c.move);
    EXPECT_EQ(artOf(editor), full(c.columns, c.after));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Move,
    ::testing::Values(
        MoveCase{"FlipLeftToRight12", 12, Rearrangement::FlipLeftRight, {"ab.........c", "d"},
                 {"c.........ba", "...........d"}},
        MoveCase{"FlipLeftToRight15", 15, Rearrangement::FlipLeftRight, {"ab.....m......c"},
                 {"c......m.....ba"}},
        MoveCase{"FlipTopToBottom12", 12, Rearrangement::FlipTopBottom, {"ab", "c"},
                 {"", "", "", "", "", "", "", "", "c", "ab"}},
        MoveCase{"FlipTopToBottom15", 15, Rearrangement::FlipTopBottom, {"ab", "c"},
                 {"", "", "", "", "", "", "c", "ab"}},
        // The cells pushed out at one side come in at the other, in the same row or column.
        MoveCase{"ShiftLeft", 12, Rearrangement::ShiftLeft, {"ab.........c", "d"},
                 {"b.........ca", "...........d"}},
        MoveCase{"ShiftRight", 15, Rearrangement::ShiftRight, {"ab............c", "d"},
                 {"cab", ".d"}},
        MoveCase{"ShiftUp", 12, Rearrangement::ShiftUp, {"ab", "c"},
                 {"c", "", "", "", "", "", "", "", "", "ab"}},
        MoveCase{"ShiftDown", 15, Rearrangement::ShiftDown, {"ab", "", "", "", "", "", "", "c"},
                 {"c", "ab"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Drawing, MovesTakePicturesWithTheirCodes)
{
    editor.choosePaletteEntry(40);
    editor.paintCell(0);
    editor.setCurrentCode("typed"); // keeps the picture of entry 40
    editor.paintCell(1);
    rearrange(editor, Rearrangement::FlipLeftRight);
    EXPECT_EQ(editor.cell(11), (GridCell{":D", pictureOf(40)}));
    EXPECT_EQ(editor.cell(10), (GridCell{"typed", pictureOf(40)}));
    EXPECT_EQ(editor.cell(0), GridCell{});
}

TEST_F(Drawing, ShiftsComeBackRound)
{
    for (int columns : {12, 15}) {
        draw(editor, columns, {"abc", ".d", "", "e"});
        const GridState start = editor.state();
        // One shift each way.
        for (Rearrangement r : {Rearrangement::ShiftLeft, Rearrangement::ShiftUp, Rearrangement::ShiftRight,
                                Rearrangement::ShiftDown})
            rearrange(editor, r);
        EXPECT_TRUE(editor.state() == start) << columns;
        // A row's width of shifts to the right, a column's height down.
        for (int i = 0; i < columns; ++i) {
            rearrange(editor, Rearrangement::ShiftRight);
            EXPECT_EQ(editor.state() == start, i == columns - 1) << columns << " after " << i + 1;
        }
        for (int i = 0; i < rowsFor(columns); ++i)
            rearrange(editor, Rearrangement::ShiftDown);
        EXPECT_TRUE(editor.state() == start) << columns;
        // Flips undo themselves.
        rearrange(editor, Rearrangement::FlipLeftRight);
        rearrange(editor, Rearrangement::FlipTopBottom);
        EXPECT_FALSE(editor.state() == start);
        rearrange(editor, Rearrangement::FlipTopBottom);
        rearrange(editor, Rearrangement::FlipLeftRight);
        EXPECT_TRUE(editor.state() == start) << columns;
    }
}

TEST_F(Drawing, EachToolIsOneEditWithOneTextRebuild)
{
    struct Counter : EditorObserver {
        int texts = 0, edits = 0;
        CellSet cells;
        std::string label;
        void cellsChanged(const CellSet& c) override { cells |= c; }
        void outputTextChanged() override { ++texts; }
        void gridEdited(const GridChange&, std::string_view l) override { ++edits, label = l; }
    };
    History history(editor);
    draw(editor, 12, {"x"});
    editor.setCurrentCode("o");
    const std::vector<std::pair<const char*, std::function<void()>>> tools = {
        {"fill region", [&] { fillRegion(editor, 5, Symmetry::LeftRight); }},
        {"line", [&] { paintLine(editor, 0, 119, Symmetry::LeftRight, "line"); }},
        {"rectangle", [&] { paintRectangle(editor, 13, 58, Symmetry::LeftRight); }},
        {"Flip top to bottom", [&] { rearrange(editor, Rearrangement::FlipTopBottom); }},
        {"Shift right", [&] { rearrange(editor, Rearrangement::ShiftRight); }},
    };
    for (const auto& [label, tool] : tools) {
        editor.setCurrentCode(label); // each paints a code of its own, so every tool changes cells
        const GridState before = editor.state();
        const size_t steps = history.undoSteps();
        Counter seen;
        editor.addObserver(&seen);
        tool();
        editor.removeObserver(&seen);
        EXPECT_EQ(seen.texts, 1) << label;
        EXPECT_EQ(seen.edits, 1) << label;
        EXPECT_EQ(seen.label, label);
        EXPECT_TRUE(seen.cells.any()) << label;
        ASSERT_EQ(history.undoSteps(), steps + 1) << label;
        const GridState after = editor.state();
        history.undo();
        EXPECT_TRUE(editor.state() == before) << label;
        history.redo();
        EXPECT_TRUE(editor.state() == after) << label;
    }
}

// The gestures from a press to a release, as the window drives them.
TEST_F(Drawing, GesturesPreviewShapesAndEndAsOneStepOrNone)
{
    struct View : GestureView {
        CellSet shown;
        bool underway = false;
        void previewChanged(const CellSet& changed, const CellSet& now) override
        {
            EXPECT_TRUE((changed & (shown ^ now)) == changed);
            shown = now;
        }
        void shapeUnderway(bool on) override { underway = on; }
    } view;
    History history(editor);
    DrawingGestures gestures(editor, view);
    editor.setCurrentCode("o");

    // A line is only shown until its release paints it: one step.
    gestures.press(0, true, false);
    gestures.dragTo(3);
    EXPECT_TRUE(view.underway);
    EXPECT_EQ(view.shown.count(), 4u);
    EXPECT_EQ(artOf(editor)[0], "............");
    gestures.release();
    EXPECT_FALSE(view.underway);
    EXPECT_TRUE(view.shown.none());
    EXPECT_EQ(artOf(editor)[0], "oooo........");
    EXPECT_EQ(history.undoSteps(), 1u);

    // A cancelled rectangle paints nothing, and its release finds no gesture.
    gestures.press(12, true, true);
    gestures.dragTo(38);
    EXPECT_TRUE(gestures.busy());
    gestures.cancel();
    gestures.release();
    EXPECT_FALSE(gestures.busy());
    EXPECT_TRUE(view.shown.none());
    EXPECT_EQ(artOf(editor)[1], "............");
    EXPECT_EQ(history.undoSteps(), 1u);

    // A stroke paints as it goes, mirrored; abandoned, it is undone whole.
    gestures.setMirror(true);
    const GridState before = editor.state();
    gestures.press(24, false, false);
    gestures.dragTo(26);
    EXPECT_EQ(artOf(editor)[2], "ooo......ooo");
    gestures.abandon();
    EXPECT_FALSE(gestures.busy());
    EXPECT_TRUE(editor.state() == before);
    EXPECT_EQ(history.undoSteps(), 1u);
    gestures.release(); // the button comes up after the failure: nothing more
    EXPECT_TRUE(editor.state() == before);
}
