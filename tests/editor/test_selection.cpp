// Selections: their moves (past the edges too), copies, cuts, deletes,
// flips and shifts, pasted and floating cells, at several sizes, each one
// undo step that undo brings back.
#include "editor/history.h"
#include "editor/pixel_font.h"
#include "editor/selection_tool.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace tavolin;

namespace {

using Art = std::vector<std::string>;

// The grid as art: each cell's one-character code, '.' for a blank.
Art artOf(const Editor& editor)
{
    Art art(size_t(editor.rows()), std::string(size_t(editor.columns()), '.'));
    for (int i = 0; i < editor.cellCount(); ++i) {
        const std::string& code = editor.cell(i).code;
        art[size_t(i / editor.columns())][size_t(i % editor.columns())] = code.empty() ? '.' : code[0];
    }
    return art;
}

// A grid of the art's size holding its codes.
void draw(Editor& editor, const Art& art)
{
    editor.setGridSize({int(art[0].size()), int(art.size())});
    std::vector<std::pair<int, std::string>> codes;
    for (size_t r = 0; r < art.size(); ++r)
        for (size_t c = 0; c < art[r].size(); ++c)
            codes.emplace_back(int(r * art[0].size() + c), art[r][c] == '.' ? "" : std::string(1, art[r][c]));
    editor.pasteCodes(codes);
}

struct View : SelectionView {
    std::optional<CellRect> shown;
    bool floating = false;
    std::vector<std::pair<int, Picture>> floats;
    void selectionShown(const std::optional<CellRect>& rect, bool f) override
    {
        shown = rect;
        floating = f;
    }
    void floatingShown(const std::vector<std::pair<int, Picture>>& cells) override { floats = cells; }
};

struct EditCase {
    const char* name;
    Art before;
    CellRect selected;
    std::function<void(SelectionTool&)> edit;
    Art after;
    std::optional<CellRect> selectedAfter;
};

class SelectionEdits : public ::testing::TestWithParam<EditCase>, protected test::EditorFixture {};

TEST_P(SelectionEdits, OneStepUndone)
{
    const EditCase& c = GetParam();
    draw(editor, c.before);
    History history(editor);
    View view;
    SelectionTool tool(editor, view);
    tool.select(c.selected);
    c.edit(tool);
    EXPECT_EQ(artOf(editor), c.after);
    EXPECT_EQ(tool.rect(), c.selectedAfter);
    EXPECT_EQ(view.shown, c.selectedAfter);
    EXPECT_EQ(history.undoSteps(), c.after == c.before ? 0u : 1u);
    history.undo();
    EXPECT_EQ(artOf(editor), c.before);
}

const auto moveBy = [](int dx, int dy) { return [=](SelectionTool& t) { t.moveBy(dx, dy); }; };

INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionEdits,
    ::testing::Values(
        // Moves leave blanks behind and overwrite where they land.
        EditCase{"MoveRight", {"ab..", "cd..", "...."}, {0, 0, 2, 2}, moveBy(1, 0), {".ab.", ".cd.", "...."},
                 CellRect{1, 0, 2, 2}},
        EditCase{"MoveOverCells", {"ab.x", "....", "..yz"}, {0, 0, 2, 1}, moveBy(2, 2), {"...x", "....", "..ab"},
                 CellRect{2, 2, 2, 1}},
        EditCase{"MoveOverlapping", {"abc..", "....."}, {0, 0, 3, 1}, moveBy(1, 1), {".....", ".abc."},
                 CellRect{1, 1, 3, 1}},
        // Past the edges a move is cut short: nothing falls off.
        EditCase{"MovePastTheRight", {"ab.", "..."}, {0, 0, 2, 1}, moveBy(5, 0), {".ab", "..."}, CellRect{1, 0, 2, 1}},
        EditCase{"MovePastTheTopLeft", {"...", ".ab"}, {1, 1, 2, 1}, moveBy(-3, -4), {"ab.", "..."},
                 CellRect{0, 0, 2, 1}},
        EditCase{"AllCannotMove", {"ab", "cd"}, {0, 0, 2, 2}, moveBy(1, 0), {"ab", "cd"}, CellRect{0, 0, 2, 2}},
        // Odd and even sizes: the middle of five moves to the edge of it.
        EditCase{"OddMove", {".....", "..a..", "....."}, {2, 1, 1, 1}, moveBy(3, 3), {".....", ".....", "....a"},
                 CellRect{4, 2, 1, 1}},
        EditCase{"Delete", {"abc", "def"}, {1, 0, 2, 2}, [](SelectionTool& t) { t.deleteCells(); }, {"a..", "d.."},
                 CellRect{1, 0, 2, 2}},
        EditCase{"Cut", {"abc", "def"}, {0, 1, 3, 1},
                 [](SelectionTool& t) { EXPECT_EQ(blockFile(t.cut()), "3x1\r\nd\r\ne\r\nf\r\n"); },
                 {"abc", "..."}, CellRect{0, 1, 3, 1}},
        // The flips and shifts, within the selection only.
        EditCase{"FlipInside", {"abcd", "efgh"}, {1, 0, 3, 1},
                 [](SelectionTool& t) { t.rearrange(Rearrangement::FlipLeftRight); }, {"adcb", "efgh"},
                 CellRect{1, 0, 3, 1}},
        EditCase{"ShiftDownInside", {"ab.", "c..", "..."}, {0, 0, 1, 3},
                 [](SelectionTool& t) { t.rearrange(Rearrangement::ShiftDown); }, {".b.", "a..", "c.."},
                 CellRect{0, 0, 1, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

class Selection : public ::testing::Test, protected test::EditorFixture {
protected:
    View view;
    SelectionTool tool{editor, view};
};

TEST_F(Selection, DraggedKeyedAndAll)
{
    draw(editor, {"ab...", "cd...", ".....", "....."});
    History history(editor);
    // The tool off, a press is not the selection's.
    EXPECT_FALSE(tool.takesPress());
    tool.press(0);
    EXPECT_EQ(tool.rect(), std::nullopt);
    tool.setTool(true);
    // A drag from corner to corner, either way round.
    tool.press(6);
    tool.dragTo(0);
    tool.release();
    EXPECT_EQ(tool.rect(), (CellRect{0, 0, 2, 2}));
    // A drag from inside moves the cells on release, cut short at the edge.
    tool.press(0);
    tool.dragTo(19);
    EXPECT_EQ(view.shown, (CellRect{3, 2, 2, 2}));
    EXPECT_EQ(artOf(editor)[0], "ab...");
    tool.release();
    EXPECT_EQ(artOf(editor), (Art{".....", ".....", "...ab", "...cd"}));
    EXPECT_EQ(tool.rect(), (CellRect{3, 2, 2, 2}));
    EXPECT_EQ(history.undoSteps(), 1u);
    // Shift+arrows from the focused cell: from where the keys began.
    tool.deselect();
    tool.extend(6, 7);
    tool.extend(7, 12);
    EXPECT_EQ(tool.rect(), (CellRect{1, 1, 2, 2}));
    tool.selectAll();
    EXPECT_EQ(tool.rect(), (CellRect{0, 0, 5, 4}));
    // A smaller grid cuts the selection to it.
    editor.setGridSize({3, 3});
    tool.gridResized();
    EXPECT_EQ(tool.rect(), (CellRect{0, 0, 3, 3}));
    tool.cancel();
    EXPECT_EQ(tool.rect(), std::nullopt);
    EXPECT_EQ(view.shown, std::nullopt);
}

// Cells copied float where they are pasted; arrows move them, a click or
// place() puts them down, blanks included; past the edges what fits.
TEST_F(Selection, FloatingCellsPlacedAsOneStep)
{
    draw(editor, {"a.b", "...", "xxx", "xxx"});
    History history(editor);
    tool.select({0, 0, 3, 1});
    const CellBlock copied = tool.copy();
    // The program's own form keeps the blanks; read back, it is the same cells.
    EXPECT_EQ(blockFile(copied), "3x1\r\na\r\n\r\nb\r\n");
    tool.startFloating(blockOfCodes({"a", "", "b"}, {3, 1}), 6);
    EXPECT_TRUE(tool.floating() && view.floating);
    EXPECT_EQ(view.floats.size(), 3u);
    EXPECT_EQ(view.floats[0].second, nullptr); // "a" has no palette picture here
    EXPECT_EQ(artOf(editor), (Art{"a.b", "...", "xxx", "xxx"})); // nothing changed yet
    tool.moveBy(1, 1);
    EXPECT_EQ(view.shown, (CellRect{1, 3, 3, 1}));
    EXPECT_EQ(view.floats.size(), 2u); // one cell off the grid
    tool.place();
    EXPECT_EQ(artOf(editor), (Art{"a.b", "...", "xxx", "xa."}));
    EXPECT_FALSE(tool.floating());
    EXPECT_TRUE(view.floats.empty());
    EXPECT_EQ(history.undoSteps(), 1u);
    // A click puts it down with its top left there; Escape drops it.
    tool.startFloating(copied, 0);
    tool.press(4);
    EXPECT_EQ(artOf(editor), (Art{"a.b", ".a.", "xxx", "xa."})); // the blank too; "b" off the grid
    tool.startFloating(copied, 0);
    tool.cancel();
    EXPECT_FALSE(tool.floating());
    EXPECT_EQ(history.undoSteps(), 2u);
    history.undo();
    history.undo();
    EXPECT_EQ(artOf(editor), (Art{"a.b", "...", "xxx", "xxx"}));
}

// A text floats with holes round its letters, and is put down with its
// symmetry's images.
TEST_F(Selection, TextFloatsWithHoles)
{
    draw(editor, {"xxxxxxx", "xxxxxxx", "xxxxxxx", "xxxxxxx", "xxxxxxx"});
    const TextPicture l = drawText(*builtInFont("3x5"), "L");
    tool.startFloating(textBlock(l, "o", editor.currentPicture(), std::nullopt), 0, "text", Symmetry::LeftRight);
    EXPECT_EQ(view.floats.size(), 7u); // the lit pixels only
    tool.place();
    EXPECT_EQ(artOf(editor), (Art{"oxxxxxo", "oxxxxxo", "oxxxxxo", "oxxxxxo", "oooxooo"}));
    tool.startFloating(textBlock(l, "o", editor.currentPicture(), std::string("w")), 2);
    tool.place();
    EXPECT_EQ(artOf(editor), (Art{"oxowwxo", "oxowwxo", "oxowwxo", "oxowwxo", "ooooooo"}));
}

} // namespace
