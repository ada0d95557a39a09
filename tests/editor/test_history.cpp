/*
 * Checks the undo history by editing a grid and comparing it with snapshots taken around the edit.
 * A table of named edits runs through one parameterized test, which expects each to be a single
 * step that undoes and redoes exactly. The History tests after it make a fixture and a History of
 * their own before editing, and cover what adds no step, what drops redo steps and how depth and
 * bytes are limited. A last test picks a painted cell's code and picture back up.
 */
#include "editor/drawing.h"
#include "editor/history.h"
#include "editor/paste.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace tavolin;
using test::Snapshot;
using test::uniformText;

namespace {

struct EditCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void(Editor&)> edit;
};

// GoogleTest makes a new object for each case, so every edit starts from a fresh editor.
class UndoEveryEdit : public ::testing::TestWithParam<EditCase>, protected test::EditorFixture {};

} // namespace

TEST_P(UndoEveryEdit, UndoThenRedoRestoreExactly)
{
    History history(editor);
    editor.SetGridSize(0);
    // A grid worth undoing into: a few cells of different kinds.
    editor.choosePaletteEntry(42);
    editor.paintCell(0);
    editor.choosePaletteEntry(40);
    editor.paintCell(13);
    // Typing replaces the code but keeps the picture, so cell 14 holds entry 40's picture under
    // another code.
    editor.setCurrentCode("(typed)");
    editor.paintCell(14);
    editor.choosePaletteEntry(37);
    const Snapshot before(editor);
    // Counted after the set-up, whose own steps then don't matter.
    const size_t steps = history.undoSteps();

    GetParam().edit(editor);
    const Snapshot after(editor);
    // Without a change, the comparisons below would pass without testing undo.
    ASSERT_FALSE(after == before) << "the edit changed something";
    ASSERT_EQ(history.undoSteps(), steps + 1) << "one undo step";

    history.undo();
    EXPECT_TRUE(Snapshot(editor) == before);
    history.redo();
    EXPECT_TRUE(Snapshot(editor) == after);
    history.undo();
    EXPECT_TRUE(Snapshot(editor) == before);
    EXPECT_EQ(history.undoSteps(), steps);
    EXPECT_EQ(history.redoSteps(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, UndoEveryEdit,
    ::testing::Values(EditCase{"Paint", [](Editor& e) { e.paintCell(5); }},
                      EditCase{"Stroke",
                               [](Editor& e) {
                                   // Joins the four paints into one step, which would otherwise be
                                   // four; it ends with the lambda, before the steps are counted.
                                   Editor::Edit stroke(e, "stroke", Editor::Mode::Live);
                                   for (int i : {1, 2, 3, 15})
                                       e.paintCell(i);
                               }},
                      EditCase{"FillBlanks", [](Editor& e) { e.fillBlanks(); }},
                      EditCase{"ClearMatching",
                               [](Editor& e) {
                                   // The entry cell 0 was painted with, so something matches;
                                   // choosing it adds no step.
                                   e.choosePaletteEntry(42);
                                   e.clearMatching();
                               }},
                      EditCase{"ClearAll", [](Editor& e) { e.clearAll(); }},
                      EditCase{"Toggle", [](Editor& e) { e.toggle(); }},
                      EditCase{"Load", [](Editor& e) { e.applyGridFile({"(L)", "(K)"}, 1); }},
                      EditCase{"Paste",
                               [](Editor& e) { e.pasteCodes(codesFromText(":D:D\r\n(Y)", kDesignedSize, e.palette())); }},
                      EditCase{"FillRegion", [](Editor& e) { fillRegion(e, 30, Symmetry::LeftRight); }},
                      EditCase{"Line", [](Editor& e) { paintLine(e, 0, 119, Symmetry::LeftRight, "line"); }},
                      EditCase{"Rectangle", [](Editor& e) { paintRectangle(e, 13, 58, Symmetry::Off); }},
                      EditCase{"Flip", [](Editor& e) { rearrange(e, Rearrangement::FlipLeftRight); }},
                      EditCase{"Shift", [](Editor& e) { rearrange(e, Rearrangement::ShiftDown); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(History, ChoosingAndTypingAreNoEdits)
{
    test::EditorFixture f;
    History history(f.editor);
    f.editor.choosePaletteEntry(3);
    f.editor.setCurrentCode("x");
    f.editor.paintCell(0);
    f.editor.paintCell(0); // the same again: nothing changed
    EXPECT_EQ(history.undoSteps(), 1u);
    history.undo();
    EXPECT_EQ(f.editor.currentCode(), "x") << "the selection is not part of undo";
    EXPECT_FALSE(history.canUndo());
    history.undo(); // nothing left: no effect
    EXPECT_EQ(f.editor.state(), GridState{});
}

TEST(History, ANewEditDropsTheRedoSteps)
{
    test::EditorFixture f;
    History history(f.editor);
    f.editor.paintCell(0);
    f.editor.paintCell(1);
    history.undo();
    EXPECT_TRUE(history.canRedo());
    f.editor.paintCell(2);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(f.editor.cell(1).code, "");
}

TEST(History, DepthAndMemoryAreBounded)
{
    test::EditorFixture f;
    History history(f.editor, 1000);
    for (int i = 0; i < 1500; ++i) {
        // A new code each time makes every paint a change, and so a step.
        std::string code = "c";
        code += std::to_string(i);
        f.editor.setCurrentCode(code);
        f.editor.paintCell(i % kCellCount);
    }
    EXPECT_EQ(history.undoSteps(), 1000u);
    for (int i = 0; i < 1000; ++i)
        history.undo();
    // 1,000 steps back from 1,500 paints: the grid as after paint 499.
    EXPECT_EQ(f.editor.cell(499 % kCellCount).code, "c499");
    // Paint 500 is undone, so its cell, 20, shows the paint one round of 120 earlier: 380.
    EXPECT_EQ(f.editor.cell(500 % kCellCount).code, "c380");

    // Huge codes: the byte limit keeps few steps, never fewer than one.
    History small(f.editor, 1000, 64 * 1024);
    // The 500 paints left standing fill the grid, so the first fill finds no blanks; from then on
    // each clear makes room for the next fill.
    for (int i = 0; i < 50; ++i) {
        f.editor.setCurrentCode(std::string(10000, char('a' + i % 26)));
        f.editor.fillBlanks();
        f.editor.clearAll();
    }
    EXPECT_GE(small.undoSteps(), 1u);
    // Looser than the 64 KiB limit, because the one step kept may exceed it alone: 120 codes of
    // 10,000 characters are 1,200,000 bytes, under 2,097,152.
    EXPECT_LT(small.bytes(), 2u * 1024 * 1024);
}

TEST(PickFromCell, TakesCodeAndPicture)
{
    test::EditorFixture f;
    f.editor.choosePaletteEntry(40);
    f.editor.setCurrentCode("odd");
    f.editor.paintCell(7);
    // Replaces both code and picture, so the pick has to bring both back.
    f.editor.choosePaletteEntry(1);
    f.editor.pickFromCell(7);
    EXPECT_EQ(f.editor.currentCode(), "odd");
    EXPECT_EQ(f.editor.currentPicture(), f.pictureOf(40));
    f.editor.pickFromCell(200); // ignored
    EXPECT_EQ(f.editor.currentCode(), "odd");
}
