#include "editor/drawing.h"
#include "editor/history.h"
#include "editor/paste.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace tavolin;
using test::uniformText;

namespace {

// Everything undo must bring back: cells, size mode, layout and text.
struct Snapshot {
    GridState state;
    GridLayout layout;
    std::string text;
    explicit Snapshot(const Editor& e) : state(e.state()), layout(e.layout()), text(e.outputText()) {}
    bool operator==(const Snapshot&) const = default;
};

struct EditCase {
    const char* name;
    std::function<void(Editor&)> edit;
};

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
    editor.setCurrentCode("(typed)");
    editor.paintCell(14);
    editor.choosePaletteEntry(37);
    const Snapshot before(editor);
    const size_t steps = history.undoSteps();

    GetParam().edit(editor);
    const Snapshot after(editor);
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
                                   Editor::Edit stroke(e, "stroke", Editor::Mode::Live);
                                   for (int i : {1, 2, 3, 15})
                                       e.paintCell(i);
                               }},
                      EditCase{"FillBlanks", [](Editor& e) { e.fillBlanks(); }},
                      EditCase{"ClearMatching",
                               [](Editor& e) {
                                   e.choosePaletteEntry(42);
                                   e.clearMatching();
                               }},
                      EditCase{"ClearAll", [](Editor& e) { e.clearAll(); }},
                      EditCase{"Toggle", [](Editor& e) { e.toggle(); }},
                      EditCase{"Load", [](Editor& e) { e.applyGridFile({"(L)", "(K)"}, 1); }},
                      EditCase{"Paste",
                               [](Editor& e) { e.pasteCodes(codesFromText(":D:D\r\n(Y)", 12, e.palette())); }},
                      EditCase{"FillRegion", [](Editor& e) { fillRegion(e, 30, true); }},
                      EditCase{"Line", [](Editor& e) { paintLine(e, 0, 119, true, "line"); }},
                      EditCase{"Rectangle", [](Editor& e) { paintRectangle(e, 13, 58, false); }},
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
    EXPECT_EQ(f.editor.cell(500 % kCellCount).code, "c380");

    // Huge codes: the byte limit keeps few steps, never fewer than one.
    History small(f.editor, 1000, 64 * 1024);
    for (int i = 0; i < 50; ++i) {
        f.editor.setCurrentCode(std::string(10000, char('a' + i % 26)));
        f.editor.fillBlanks();
        f.editor.clearAll();
    }
    EXPECT_GE(small.undoSteps(), 1u);
    EXPECT_LT(small.bytes(), 2u * 1024 * 1024);
}

struct PasteCase {
    const char* name;
    const char* text;
    int columns;
    std::vector<std::pair<int, std::string>> cells;
};

class Paste : public ::testing::TestWithParam<PasteCase> {};

// The pasted block replaces the whole grid: every cell in order, those the
// text does not reach blank; text with no code gives nothing.
TEST_P(Paste, Codes)
{
    const Palette palette = test::makePalette();
    std::vector<std::pair<int, std::string>> want;
    if (!GetParam().cells.empty()) {
        for (int i = 0; i < kCellCount; ++i)
            want.emplace_back(i, "");
        for (const auto& [i, code] : GetParam().cells)
            want[static_cast<size_t>(i)].second = code;
    }
    EXPECT_EQ(codesFromText(GetParam().text, GetParam().columns, palette), want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Paste,
    ::testing::Values(
        PasteCase{"Codes", ":D(Y):)", 12, {{0, ":D"}, {1, "(Y)"}, {2, ":)"}}},
        PasteCase{"LongestMatch", ":'(:(", 12, {{0, ":'("}, {1, ":("}}},
        PasteCase{"TypedBetween", "(Y)hello(Y)", 12, {{0, "(Y)"}, {1, "hello"}, {2, "(Y)"}}},
        PasteCase{"TypedAtEnd", ":Dxy", 12, {{0, ":D"}, {1, "xy"}}},
        PasteCase{"RowsFollowWidth", ":D\r\n(Y)\n(L)", 15, {{0, ":D"}, {15, "(Y)"}, {30, "(L)"}}},
        PasteCase{"EmptyLineSkipsARow", ":D\r\n\r\n(Y)", 12, {{0, ":D"}, {24, "(Y)"}}},
        PasteCase{"PastTheRowIsLeftOut", ":D:D:D:D", 3, {{0, ":D"}, {1, ":D"}, {2, ":D"}}},
        PasteCase{"CaseMatters", ":d", 12, {{0, ":d"}}},
        PasteCase{"BadUtf8IsText", "(Y)\xFF\xC3(", 12, {{0, "(Y)"}, {1, "\xFF\xC3("}}},
        PasteCase{"EmptyLinesOnly", "\r\n\r\n", 12, {}},
        PasteCase{"Nothing", "", 12, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PasteRoundTrip, CopyThenPasteAfterClearAllGivesTheSameCodes)
{
    test::EditorFixture f;
    for (int mode : {0, 1}) {
        f.editor.clearAll();
        f.editor.SetGridSize(mode);
        for (int i = 0; i < kCellCount; i += 3) {
            f.editor.choosePaletteEntry(i % 47);
            f.editor.paintCell(i);
        }
        const std::string text = f.editor.outputText();
        f.editor.clearAll();
        f.editor.pasteCodes(codesFromText(text, mode ? 15 : 12, f.palette));
        EXPECT_EQ(f.editor.outputText(), text);
        EXPECT_EQ(f.editor.cell(3).picture, f.pictureOf(3));
    }
}

TEST(PickFromCell, TakesCodeAndPicture)
{
    test::EditorFixture f;
    f.editor.choosePaletteEntry(40);
    f.editor.setCurrentCode("odd");
    f.editor.paintCell(7);
    f.editor.choosePaletteEntry(1);
    f.editor.pickFromCell(7);
    EXPECT_EQ(f.editor.currentCode(), "odd");
    EXPECT_EQ(f.editor.currentPicture(), f.pictureOf(40));
    f.editor.pickFromCell(200); // ignored
    EXPECT_EQ(f.editor.currentCode(), "odd");
}

TEST(EmojiMapping, PasteOverAFullGridLeavesNothingOfIt)
{
    test::EditorFixture f;
    f.editor.choosePaletteEntry(40);
    f.editor.fillBlanks();
    f.editor.pasteCodes(codesFromText("(Y)(Y)\r\n(L)", 12, f.palette));
    EXPECT_EQ(f.editor.cell(0).code, "(Y)");
    EXPECT_EQ(f.editor.cell(12).code, "(L)");
    for (int i : {2, 11, 13, 119})
        EXPECT_EQ(f.editor.cell(i).code, "") << i;
}

TEST(EmojiMapping, EachPictureHasItsOwnEmoji)
{
    const Palette palette = test::makePalette();
    std::set<std::string> seen;
    for (const PaletteEntry& e : palette.entries()) {
        if (e.index != kBlankEntry) {
            EXPECT_TRUE(seen.insert(e.emoji).second) << e.code << " shares its emoji";
        }
    }
}

TEST(EmojiMapping, EveryPaletteCodeMaps)
{
    const Palette palette = test::makePalette();
    for (const PaletteEntry& e : palette.entries()) {
        if (e.index == kBlankEntry)
            continue;
        EXPECT_FALSE(e.emoji.empty()) << e.code;
        EXPECT_EQ(toEmojiText(e.code, palette), e.emoji) << e.code;
    }
}

struct EmojiCase {
    const char* name;
    const char* text;
    const char* emoji;
};

class EmojiText : public ::testing::TestWithParam<EmojiCase> {};

TEST_P(EmojiText, Converts)
{
    const Palette palette = test::makePalette();
    EXPECT_EQ(toEmojiText(GetParam().text, palette), GetParam().emoji);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmojiText,
    ::testing::Values(EmojiCase{"BlanksAsSmile", ":):)\r\n", "\xF0\x9F\x99\x82\xF0\x9F\x99\x82\r\n"},
                      EmojiCase{"LongestMatch", ":'(:(", "\xF0\x9F\x98\xA2\xF0\x9F\x99\x81"},
                      EmojiCase{"UnknownStays", "(nope)(Y)", "(nope)\xF0\x9F\x91\x8D"},
                      EmojiCase{"LineEndsKept", "(L)\r\n(L)\n", "\xE2\x9D\xA4\xEF\xB8\x8F\r\n\xE2\x9D\xA4\xEF\xB8\x8F\n"},
                      EmojiCase{"CaseMatters", ":d", ":d"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EmojiMapping, AWholeOutputTextKeepsItsRows)
{
    test::EditorFixture f;
    f.editor.choosePaletteEntry(42);
    f.editor.paintCell(13);
    const std::string emoji = toEmojiText(f.editor.outputText(), f.palette);
    size_t lines = 0;
    for (size_t p = emoji.find("\r\n"); p != std::string::npos; p = emoji.find("\r\n", p + 2))
        ++lines;
    EXPECT_EQ(lines, 10u);
    EXPECT_EQ(emoji.substr(emoji.find("\r\n") + 2, 8), "\xF0\x9F\x99\x82\xF0\x9F\x91\x8D");
}
