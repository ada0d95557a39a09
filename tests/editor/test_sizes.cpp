// Grids of any size: every editing command at sizes from 1 by 1 to 100 by
// 100, a size change as one undo step, and the designed sizes' Toggle from
// any other size.

#include "editor/drawing.h"
#include "editor/history.h"
#include "editor/output_text.h"
#include "editor/paste.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace tavolin;
using test::Snapshot;

namespace {

int countCode(const Editor& editor, const std::string& code)
{
    int n = 0;
    for (const GridCell& c : editor.cells())
        n += c.code == code ? 1 : 0;
    return n;
}

// Rows of `columns` copies of `code`, each row ended by CR LF.
std::string rowsOf(const std::string& code, GridSize size)
{
    std::string row;
    for (int c = 0; c < size.columns; ++c)
        row += code;
    row += "\r\n";
    std::string text;
    for (int r = 0; r < size.rows; ++r)
        text += row;
    return text;
}

class AnySize : public ::testing::TestWithParam<GridSize>, protected test::EditorFixture {
protected:
    // The output text as the grid's cells make it afresh.
    void expectTextOfCells() const { EXPECT_EQ(editor.outputText(), buildOutputText(editor.cells(), editor.gridSize())); }
};

std::string sizeName(const ::testing::TestParamInfo<GridSize>& info)
{
    return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows);
}

} // namespace

TEST_P(AnySize, EveryCommandAndItsUndo)
{
    const GridSize size = GetParam();
    const int n = size.cellCount(), last = n - 1;
    editor.SetGridSize(0); // laid out as the window's Load event leaves it
    History history(editor, 1000, size_t{256} << 20); // room for every step at 100 by 100
    const Snapshot fresh(editor);

    editor.setGridSize(size);
    EXPECT_EQ(editor.gridSize(), size);
    EXPECT_EQ(editor.columns(), size.columns);
    EXPECT_EQ(editor.rows(), size.rows);
    EXPECT_EQ(editor.cellCount(), n);
    EXPECT_EQ(editor.layout().cells.size(), size_t(n));
    EXPECT_EQ(editor.outputText(), rowsOf(":)", size));
    // The boxes touch in rows of the grid's width, from where the first one stands.
    const RectF& lastBox = editor.layout().cells.back();
    EXPECT_EQ(lastBox.left, 3120.0f + kCellTwips * float(size.columns - 1));
    EXPECT_EQ(lastBox.top, 120.0f + kCellTwips * float(size.rows - 1));
    EXPECT_EQ(editor.layout().outputBox.width, kCellTwips * float(size.columns));

    // Painting and the shapes.
    editor.setCurrentCode("a");
    editor.paintCell(0);
    editor.paintCell(n); // past the grid: nothing
    EXPECT_EQ(countCode(editor, "a"), 1);
    EXPECT_EQ(editor.outputText().substr(0, 1), "a");
    editor.setCurrentCode("b");
    paintLine(editor, 0, last, Symmetry::Off, "line");
    EXPECT_EQ(countCode(editor, "b"), std::max(size.columns, size.rows));
    EXPECT_EQ(editor.cell(last).code, "b");
    expectTextOfCells();
    editor.clearAll();
    editor.setCurrentCode("c");
    paintRectangle(editor, 0, last, Symmetry::Off);
    const int outline = size.columns <= 2 || size.rows <= 2 ? n : 2 * (size.columns + size.rows) - 4;
    EXPECT_EQ(countCode(editor, "c"), outline);
    expectTextOfCells();
    // The outline's inside is one blank region (none at a side of 1 or 2).
    editor.setCurrentCode("d");
    if (n > outline)
        fillRegion(editor, size.columns + 1, Symmetry::Off);
    EXPECT_EQ(countCode(editor, "d"), n - outline);
    EXPECT_EQ(countCode(editor, ""), 0);
    // The whole grid as one region.
    editor.setCurrentCode("c");
    fillRegion(editor, 0, Symmetry::Off);
    EXPECT_EQ(countCode(editor, "c"), outline);
    editor.clearAll();
    fillRegion(editor, last, Symmetry::Off);
    EXPECT_EQ(countCode(editor, "c"), n);
    expectTextOfCells();

    // Mirror painting: the cell across the vertical centre line.
    editor.clearAll();
    editor.setCurrentCode("m");
    paintLine(editor, 0, 0, Symmetry::LeftRight);
    EXPECT_EQ(editor.cell(size.columns - 1).code, "m");
    EXPECT_EQ(mirrorCell(last, size), last - (size.columns - 1));

    // Flips and shifts move each cell to its place.
    std::vector<std::pair<int, std::string>> numbered;
    for (int i = 0; i < n; ++i)
        numbered.emplace_back(i, std::to_string(i));
    editor.pasteCodes(numbered);
    const Cells before = editor.cells();
    auto code = [&](int row, int column) { return before[size_t(row * size.columns + column)].code; };
    rearrange(editor, Rearrangement::FlipLeftRight);
    EXPECT_EQ(editor.cell(0).code, code(0, size.columns - 1));
    rearrange(editor, Rearrangement::FlipLeftRight);
    rearrange(editor, Rearrangement::FlipTopBottom);
    EXPECT_EQ(editor.cell(0).code, code(size.rows - 1, 0));
    rearrange(editor, Rearrangement::FlipTopBottom);
    rearrange(editor, Rearrangement::ShiftRight);
    EXPECT_EQ(editor.cell(0).code, code(0, size.columns - 1));
    rearrange(editor, Rearrangement::ShiftLeft);
    rearrange(editor, Rearrangement::ShiftDown);
    EXPECT_EQ(editor.cell(last).code, code(size.rows - 2 < 0 ? 0 : size.rows - 2, size.columns - 1));
    rearrange(editor, Rearrangement::ShiftUp);
    EXPECT_EQ(editor.cells(), before);
    expectTextOfCells();

    // Fill blanks, Clear matching.
    editor.clearAll();
    editor.setCurrentCode("x");
    editor.paintCell(last);
    editor.setCurrentCode("y");
    editor.fillBlanks();
    EXPECT_EQ(countCode(editor, "y"), n - 1);
    editor.clearMatching();
    EXPECT_EQ(countCode(editor, ""), n - 1);
    expectTextOfCells();

    // Paste: a block larger than the grid is cut to it, from the top left.
    const std::string big = rowsOf("(Y)", {size.columns + 2, size.rows + 3});
    const auto codes = codesFromText(big, size, palette);
    ASSERT_EQ(codes.size(), size_t(n));
    editor.pasteCodes(codes);
    EXPECT_EQ(editor.outputText(), rowsOf("(Y)", size));
    // A smaller one fills from the top left; the rest becomes blank.
    editor.pasteCodes(codesFromText(":D", size, palette));
    EXPECT_EQ(editor.cell(0).code, ":D");
    EXPECT_EQ(countCode(editor, ""), n - 1);

    // Every step undone brings the fresh 12 by 10 grid back exactly.
    while (history.canUndo())
        history.undo();
    EXPECT_TRUE(Snapshot(editor) == fresh);
    EXPECT_EQ(editor.gridSize(), kDesignedSize);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AnySize,
                         ::testing::Values(GridSize{1, 1}, GridSize{1, 100}, GridSize{100, 1}, GridSize{30, 30},
                                           GridSize{100, 100}),
                         sizeName);

TEST(GridSizes, ChangeKeepsRowAndColumnAndIsOneUndoStep)
{
    test::EditorFixture f;
    f.editor.SetGridSize(0);
    History history(f.editor);
    f.editor.choosePaletteEntry(42); // (Y)
    f.editor.paintCell(0);
    f.editor.paintCell(2 * 12 + 3);  // row 2, column 3
    f.editor.paintCell(9 * 12 + 11); // the last cell
    const Snapshot before(f.editor);

    // Smaller: the last cell is cut off.
    f.editor.setGridSize({5, 4});
    EXPECT_EQ(history.undoSteps(), 4u);
    EXPECT_EQ(f.editor.cell(0).code, "(Y)");
    EXPECT_EQ(f.editor.cell(2 * 5 + 3).code, "(Y)");
    EXPECT_EQ(f.editor.cell(2 * 5 + 3).picture, f.pictureOf(42));
    EXPECT_EQ(countCode(f.editor, "(Y)"), 2);
    EXPECT_EQ(f.editor.outputText(), "(Y):):):):)\r\n:):):):):)\r\n:):):)(Y):)\r\n:):):):):)\r\n");
    const Snapshot small(f.editor);

    // Ctrl+Z brings the cut-off cell back, with the size and layout.
    history.undo();
    EXPECT_TRUE(Snapshot(f.editor) == before);
    history.redo();
    EXPECT_TRUE(Snapshot(f.editor) == small);
    history.undo();

    // Larger: every cell at its row and column, the new ones blank.
    f.editor.setGridSize({30, 30});
    EXPECT_EQ(f.editor.cell(2 * 30 + 3).code, "(Y)");
    EXPECT_EQ(f.editor.cell(9 * 30 + 11).code, "(Y)");
    EXPECT_EQ(f.editor.cell(9 * 30 + 11).picture, f.pictureOf(42));
    EXPECT_EQ(countCode(f.editor, "(Y)"), 3);
    EXPECT_EQ(f.editor.cell(899).picture, nullptr);
    history.undo();
    EXPECT_TRUE(Snapshot(f.editor) == before);

    // A size that is no grid's changes nothing and makes no step.
    for (const GridSize bad : {GridSize{0, 5}, GridSize{5, 0}, GridSize{101, 1}, GridSize{1, 101}, GridSize{-3, 4}})
        f.editor.setGridSize(bad);
    f.editor.setGridSize(kDesignedSize); // the size it has: no step either
    EXPECT_TRUE(Snapshot(f.editor) == before);
    EXPECT_EQ(history.undoSteps(), 3u);
}

TEST(GridSizes, ObserversHearOneEditOfEveryCell)
{
    test::EditorFixture f;
    struct Seen : EditorObserver {
        int layout = 0, text = 0, edits = 0;
        CellSet cells;
        GridState before;
        void cellsChanged(const CellSet& c) override { cells |= c; }
        void layoutChanged() override { ++layout; }
        void outputTextChanged() override { ++text; }
        void gridEdited(const GridChange& c, std::string_view) override { ++edits, before = c.before(); }
    } seen;
    f.editor.addObserver(&seen);
    f.editor.setGridSize({20, 3});
    EXPECT_EQ(seen.layout, 1);
    EXPECT_EQ(seen.text, 1);
    EXPECT_EQ(seen.edits, 1);
    EXPECT_EQ(seen.cells.count(), 60u);
    EXPECT_EQ(seen.before.size, kDesignedSize);
    EXPECT_EQ(seen.before.cells.size(), 120u);
    f.editor.removeObserver(&seen);
}

TEST(GridSizes, ToggleFromAnyOtherSizeGoesTo12By10)
{
    test::EditorFixture f;
    f.editor.SetGridSize(0);
    History history(f.editor);
    f.editor.setGridSize({30, 30});
    f.editor.setCurrentCode("k");
    f.editor.paintCell(1 * 30 + 11); // row 1, column 11: inside 12 by 10
    f.editor.paintCell(1 * 30 + 12); // column 12: cut off
    const Snapshot before(f.editor);
    f.editor.toggle();
    EXPECT_EQ(f.editor.gridSize(), kDesignedSize);
    EXPECT_EQ(f.editor.cell(1 * 12 + 11).code, "k");
    EXPECT_EQ(countCode(f.editor, "k"), 1);
    EXPECT_EQ(f.editor.layout(), [] {
        GridLayout g = GridLayout::design();
        g.arrange(0);
        return g;
    }());
    // From there it toggles between the designed sizes as ever.
    f.editor.toggle();
    EXPECT_EQ(f.editor.gridSize(), kWideSize);
    EXPECT_EQ(f.editor.cell(1 * 12 + 11).code, "k"); // the same 120 codes, reflowed
    history.undo();
    history.undo();
    EXPECT_TRUE(Snapshot(f.editor) == before);

    // The designed size requests from another size, as a load of a designed file makes them.
    f.editor.SetGridSize(1);
    EXPECT_EQ(f.editor.gridSize(), kWideSize);
    EXPECT_EQ(f.editor.cell(1 * 15 + 11).code, "k");
    EXPECT_EQ(f.editor.cell(1 * 15 + 12).code, "k");
}

TEST(GridSizes, LoadOfAnySizeIsOneEdit)
{
    test::EditorFixture f;
    History history(f.editor);
    f.editor.setCurrentCode("old");
    f.editor.fillBlanks();
    f.editor.applyGridFile({"(Y)", "0", "1", "q"}, GridSize{2, 3});
    EXPECT_EQ(f.editor.gridSize(), (GridSize{2, 3}));
    EXPECT_EQ(f.editor.outputText(), "(Y)0\r\n1q\r\noldold\r\n"); // cells past the file's codes keep theirs
    EXPECT_EQ(f.editor.cell(0).picture, f.pictureOf(42));
    history.undo();
    EXPECT_EQ(f.editor.gridSize(), kDesignedSize);
    EXPECT_EQ(countCode(f.editor, "old"), 120);
}

TEST(CellSets, SizedToTheGridAndGrowingWhenSet)
{
    CellSet a(130);
    EXPECT_EQ(a.size(), 130u);
    EXPECT_FALSE(a.any());
    a.set(0).set(64).set(129);
    EXPECT_TRUE(a.test(64));
    EXPECT_FALSE(a.test(63));
    EXPECT_FALSE(a.test(500)); // past its size: not in it
    EXPECT_EQ(a.count(), 3u);
    EXPECT_EQ(a.next(1), 64u);
    EXPECT_EQ(a.next(130), 130u);
    std::vector<size_t> seen;
    a.forEach([&](size_t i) { seen.push_back(i); });
    EXPECT_EQ(seen, (std::vector<size_t>{0, 64, 129}));

    CellSet b; // set past its size: it grows
    b.set(129).set(0).set(64);
    EXPECT_EQ(b, a);
    b.set(200);
    EXPECT_EQ(b.size(), 201u);
    EXPECT_FALSE(b == a);
    EXPECT_EQ((b ^ a).count(), 1u);
    EXPECT_EQ((b & a), a);
    b.reset(200);
    EXPECT_EQ(b, a);
    EXPECT_EQ(CellSet(70).set().count(), 70u);
    b.reset();
    EXPECT_TRUE(b.none());
    EXPECT_EQ(b.size(), 201u);
}

// A live edit (a stroke) tells the views of each change as it goes; given
// up after it changed the size, the grid, its layout and what the views
// show go back to the size it began with.
TEST(GridSizes, LiveEditGivenUpPutsTheSizeAndTheLayoutBack)
{
    struct Seen : EditorObserver {
        const Editor* editor = nullptr;
        GridSize shown; // the size the view last laid out
        void layoutChanged() override { shown = editor->gridSize(); }
    };
    const std::function<void(Editor&)> changes[] = {
        [](Editor& e) { e.setGridSize({4, 20}); },  // fewer cells
        [](Editor& e) { e.setGridSize({30, 30}); }, // more cells
        [](Editor& e) { e.toggle(); },               // the other designed size
    };
    for (const auto& change : changes) {
        test::EditorFixture f;
        f.editor.SetGridSize(0);
        Seen seen;
        seen.editor = &f.editor;
        seen.shown = f.editor.gridSize();
        f.editor.addObserver(&seen);
        const Snapshot before(f.editor);
        {
            Editor::Edit stroke(f.editor, "stroke", Editor::Mode::Live);
            f.editor.setCurrentCode("(Y)");
            f.editor.paintCell(0);
            change(f.editor);
            f.editor.paintCell(1);
            EXPECT_NE(seen.shown, kDesignedSize); // the view followed
            stroke.abandon();
        }
        EXPECT_TRUE(Snapshot(f.editor) == before);
        EXPECT_EQ(f.editor.layout().cells.size(), 120u);
        EXPECT_EQ(seen.shown, kDesignedSize);
        f.editor.removeObserver(&seen);
    }
}

// The output text is changed where a painted cell's code stands; an edit
// undone puts every code back in its place.
TEST(GridSizes, TextChangedInPlaceAndPutBack)
{
    for (const GridSize size : {GridSize{12, 10}, GridSize{100, 100}, GridSize{7, 3}}) {
        test::EditorFixture f;
        f.editor.setGridSize(size);
        const int n = size.cellCount();
        // Codes longer and shorter than the blank's, at the rows' ends too.
        const char* codes[] = {"(Y)", "x", "a much longer typed code", ":)", ""};
        for (int k = 0; k < 40; ++k) {
            f.editor.setCurrentCode(codes[k % 5]);
            f.editor.paintCell((k * 37) % n);
            paintLine(f.editor, (k * 11) % n, (k * 11 + size.columns - 1) % n, k % 2 == 0 ? Symmetry::LeftRight : Symmetry::Off);
        }
        EXPECT_EQ(f.editor.outputText(), buildOutputText(f.editor.cells(), size));
        const std::string text = f.editor.outputText();
        const GridState state = f.editor.state();
        {
            Editor::Edit edit(f.editor, "given up");
            for (int k = 0; k < 5; ++k) {
                f.editor.setCurrentCode(k % 2 ? "longer and longer" : "s");
                f.editor.paintCell((k * 53) % n);
            }
            f.editor.setCurrentCode("");
            f.editor.paintCell(n - 1);
            EXPECT_EQ(f.editor.outputText(), buildOutputText(f.editor.cells(), size));
            edit.abandon();
        }
        EXPECT_EQ(f.editor.outputText(), text);
        EXPECT_TRUE(f.editor.state() == state);
        // Patched, then built whole in the same edit, then given up.
        {
            Editor::Edit edit(f.editor, "given up");
            f.editor.setCurrentCode("zz");
            f.editor.paintCell(0);
            f.editor.toggle();
            edit.abandon();
        }
        EXPECT_EQ(f.editor.outputText(), text);
        EXPECT_TRUE(f.editor.state() == state);
    }
}

// A code long enough to be shared between copies, told apart by `n`.
static std::string longCode(int n)
{
    std::string code = "a long typed code, number " + std::to_string(n) + ": ";
    while (code.size() < 300)
        code += "and so on ";
    return code;
}

// Many cells changed at once make the text again in its own room: a flip
// (the text's length kept) allocates no second text; a fill with a longer
// or a shorter code gives the text built whole; each given up puts the
// text back as it was.
TEST(GridSizes, TextMadeAgainInItsRoomAndPutBack)
{
    for (const GridSize size : {GridSize{12, 10}, GridSize{100, 100}, GridSize{7, 3}}) {
        test::EditorFixture f;
        f.editor.setGridSize(size);
        const int n = size.cellCount();
        {
            Editor::Edit fill(f.editor, "codes");
            for (int i = 0; i < n; ++i) {
                f.editor.setCurrentCode(i % 3 == 0 ? longCode(i) : i % 3 == 1 ? "(Y)" : "");
                f.editor.paintCell(i);
            }
        }
        const Snapshot before(f.editor);
        const char* room = f.editor.outputText().data();
        rearrange(f.editor, Rearrangement::FlipLeftRight);
        EXPECT_EQ(f.editor.outputText(), buildOutputText(f.editor.cells(), size));
        EXPECT_EQ(f.editor.outputText().data(), room);
        for (const std::string& code : {longCode(-1) + longCode(-2), std::string("x")}) {
            const Snapshot flipped(f.editor);
            {
                Editor::Edit edit(f.editor, "given up");
                f.editor.setCurrentCode(code);
                f.editor.paintCells(CellSet(size_t(n)).set(), "fill");
                EXPECT_EQ(f.editor.outputText(), buildOutputText(f.editor.cells(), size));
                rearrange(f.editor, Rearrangement::FlipTopBottom);
                edit.abandon();
            }
            EXPECT_TRUE(Snapshot(f.editor) == flipped);
        }
        rearrange(f.editor, Rearrangement::FlipLeftRight);
        EXPECT_TRUE(Snapshot(f.editor) == before);
    }
}

// A long code is held once: the cells it is painted into, moved to, kept
// in an undo step and brought back to, or loaded into, all share its text.
TEST(GridSizes, LongCodesAreSharedNotCopied)
{
    test::EditorFixture f;
    History history(f.editor);
    f.editor.setGridSize({100, 100});
    f.editor.setCurrentCode(longCode(1));
    f.editor.paintCells(CellSet(10000).set(0, true).set(99), "two");
    const Code painted = f.editor.cell(0).code;
    EXPECT_TRUE(f.editor.cell(99).code.sharesWith(painted));
    EXPECT_EQ(painted, longCode(1));
    rearrange(f.editor, Rearrangement::ShiftRight);
    EXPECT_TRUE(f.editor.cell(1).code.sharesWith(painted));
    history.undo();
    history.redo();
    history.undo();
    EXPECT_TRUE(f.editor.cell(0).code.sharesWith(painted));
    EXPECT_TRUE(f.editor.cell(99).code.sharesWith(painted));
    EXPECT_TRUE(f.editor.cell(1).code.empty());
    // Copies of a cell are equal to it and to its text, and short codes too.
    const GridCell copy = f.editor.cell(0);
    EXPECT_TRUE(copy == f.editor.cell(0));
    EXPECT_EQ(Code("(Y)"), std::string("(Y)"));
    EXPECT_NE(Code(longCode(2)), painted);
    // A code that repeats in a file or a paste is held once.
    f.editor.applyGridFile({longCode(3), "(Y)", longCode(3)}, GridSize{100, 100});
    EXPECT_TRUE(f.editor.cell(2).code.sharesWith(f.editor.cell(0).code));
    f.editor.pasteCodes({{5, longCode(4)}, {6, longCode(4)}, {7, longCode(3)}});
    EXPECT_TRUE(f.editor.cell(6).code.sharesWith(f.editor.cell(5).code));
    EXPECT_EQ(f.editor.cell(7).code, f.editor.cell(0).code);
}
