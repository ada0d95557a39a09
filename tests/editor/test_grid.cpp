#include "test_support.h"

#include <gtest/gtest.h>

using namespace tavolin;
using test::uniformText;

namespace {

// Counts what the model tells.
struct CountingObserver : EditorObserver {
    int cells = 0, layout = 0, text = 0, selection = 0, edits = 0;
    CellSet lastCells;
    GridState lastBefore;
    std::string lastLabel;
    void cellsChanged(const CellSet& c) override { ++cells, lastCells = c; }
    void layoutChanged() override { ++layout; }
    void outputTextChanged() override { ++text; }
    void selectionChanged() override { ++selection; }
    void gridEdited(const GridChange& change, std::string_view label) override
    {
        ++edits, lastBefore = change.before(), lastLabel = label;
    }
};

class Grid : public ::testing::Test, protected test::EditorFixture {};

} // namespace

TEST_F(Grid, FreshModel)
{
    EXPECT_EQ(editor.outputText(), uniformText(":)", 12));
    EXPECT_EQ(editor.outputText().size(), 260u);
    EXPECT_EQ(editor.currentCode(), ":)");
    EXPECT_EQ(editor.currentPicture(), pictureOf(kStartEntry));
    EXPECT_EQ(editor.SizeMode(), 0);
    for (const GridCell& c : editor.cells()) {
        EXPECT_EQ(c.code, "");
        EXPECT_EQ(c.picture, nullptr);
    }
}

TEST_F(Grid, RoadOfATypicalEdit)
{
    editor.choosePaletteEntry(40);
    EXPECT_EQ(editor.currentCode(), ":D");
    EXPECT_EQ(editor.currentPicture(), pictureOf(40));
    editor.paintCell(5);
    EXPECT_EQ(editor.cell(5).code, ":D");
    EXPECT_EQ(editor.cell(5).picture, pictureOf(40));
    const std::string row = ":):):):):)" ":D" ":):):):):):)" "\r\n";
    EXPECT_EQ(editor.outputText(), row + uniformText(":)", 12).substr(26));
}

TEST_F(Grid, ChoosingAnEntryChangesNoCellAndKeepsTheText)
{
    CountingObserver seen;
    editor.addObserver(&seen);
    editor.choosePaletteEntry(42);
    EXPECT_EQ(seen.selection, 1);
    EXPECT_EQ(seen.text, 0);
    EXPECT_EQ(seen.cells, 0);
    EXPECT_EQ(seen.edits, 0);
    editor.choosePaletteEntry(48);  // no such entry: ignored
    editor.choosePaletteEntry(-1);
    EXPECT_EQ(editor.currentCode(), "(Y)");
}

TEST_F(Grid, BlankEntryPaintsBlankCells)
{
    editor.choosePaletteEntry(40);
    editor.paintCell(0);
    editor.choosePaletteEntry(kBlankEntry);
    EXPECT_EQ(editor.currentCode(), "");
    EXPECT_EQ(editor.currentPicture(), nullptr);
    editor.paintCell(0);
    EXPECT_EQ(editor.cell(0), GridCell{});
    EXPECT_EQ(editor.outputText(), uniformText(":)", 12));
}

TEST_F(Grid, TypedCodeKeepsTheLastPalettePicture)
{
    editor.choosePaletteEntry(40);
    editor.setCurrentCode("(zz)");
    EXPECT_EQ(editor.currentPicture(), pictureOf(40));
    editor.paintCell(0);
    EXPECT_EQ(editor.cell(0).code, "(zz)");
    EXPECT_EQ(editor.cell(0).picture, pictureOf(40));
    EXPECT_EQ(editor.outputText().substr(0, 6), "(zz):)");
}

TEST_F(Grid, EmptyTypedCodePaintsABlankCellWithAPicture)
{
    editor.choosePaletteEntry(40);
    editor.setCurrentCode("");
    editor.paintCell(3);
    EXPECT_EQ(editor.cell(3).code, "");
    EXPECT_EQ(editor.cell(3).picture, pictureOf(40)); // blank, but shows ":D"

    // Clear matching with the empty code clears the picture of every blank cell.
    editor.clearMatching();
    EXPECT_EQ(editor.cell(3), GridCell{});

    // Fill blanks overwrites such a cell.
    editor.paintCell(3);
    editor.choosePaletteEntry(42);
    editor.fillBlanks();
    EXPECT_EQ(editor.cell(3).code, "(Y)");
    EXPECT_EQ(editor.cell(3).picture, pictureOf(42));
}

TEST_F(Grid, FillBlanksTouchesOnlyBlankCells)
{
    editor.choosePaletteEntry(34); // ":)" as a real code, as loading leaves it
    editor.paintCell(0);
    editor.choosePaletteEntry(40);
    editor.setCurrentCode("x");
    editor.paintCell(1); // code "x", picture ":D"
    editor.choosePaletteEntry(42);
    editor.fillBlanks();
    EXPECT_EQ(editor.cell(0).code, ":)");
    EXPECT_EQ(editor.cell(0).picture, pictureOf(34));
    EXPECT_EQ(editor.cell(1).code, "x");
    EXPECT_EQ(editor.cell(1).picture, pictureOf(40));
    for (int i = 2; i < kCellCount; ++i) {
        EXPECT_EQ(editor.cell(i).code, "(Y)");
        EXPECT_EQ(editor.cell(i).picture, pictureOf(42));
    }
}

TEST_F(Grid, FillBlanksWithTheBlankEntryRemovesPicturesOfBlankCells)
{
    editor.choosePaletteEntry(40);
    editor.setCurrentCode("");
    editor.paintCell(7);
    editor.choosePaletteEntry(kBlankEntry);
    editor.fillBlanks();
    for (const GridCell& c : editor.cells())
        EXPECT_EQ(c, GridCell{});
}

TEST_F(Grid, ClearMatchingIsExactAndLeavesBlankCells)
{
    editor.choosePaletteEntry(34);
    editor.paintCell(0);
    editor.paintCell(1);
    editor.choosePaletteEntry(40);
    editor.paintCell(2);
    editor.setCurrentCode(":d");
    editor.paintCell(3);
    editor.choosePaletteEntry(40);
    editor.setCurrentCode("");
    editor.paintCell(4); // blank with a picture

    editor.choosePaletteEntry(34);
    editor.clearMatching();
    EXPECT_EQ(editor.cell(0), GridCell{});
    EXPECT_EQ(editor.cell(1), GridCell{});
    EXPECT_EQ(editor.cell(2).code, ":D");
    EXPECT_EQ(editor.cell(4).picture, pictureOf(40)) << "a blank cell is not a \":)\" cell";

    editor.choosePaletteEntry(40);
    editor.clearMatching();
    EXPECT_EQ(editor.cell(2), GridCell{});
    EXPECT_EQ(editor.cell(3).code, ":d") << "codes compare case-sensitively";
}

TEST_F(Grid, ClearAllEmptiesEveryCell)
{
    editor.choosePaletteEntry(42);
    editor.fillBlanks();
    editor.SetGridSize(1);
    editor.clearAll();
    for (const GridCell& c : editor.cells())
        EXPECT_EQ(c, GridCell{});
    EXPECT_EQ(editor.outputText(), uniformText(":)", 15));
}

TEST_F(Grid, FillPicsFromTags)
{
    editor.choosePaletteEntry(40);
    editor.setCurrentCode("(nope)");
    editor.paintCell(0);            // unknown code: keeps ":D"
    editor.setCurrentCode(":)");
    editor.paintCell(1);            // ":)" with the ":D" picture
    editor.setCurrentCode("");
    editor.paintCell(2);            // blank with the ":D" picture
    CountingObserver seen;
    editor.addObserver(&seen);
    editor.FillPicsFromTags();
    EXPECT_EQ(editor.cell(0).picture, pictureOf(40));
    EXPECT_EQ(editor.cell(1).picture, pictureOf(34));
    EXPECT_EQ(editor.cell(2).picture, nullptr);
    EXPECT_EQ(seen.text, 0) << "does not rebuild the text";
    EXPECT_EQ(seen.lastCells.count(), 2u);
}

struct TextCase {
    const char* name;
    int cell;
    const char* code;
    int sizeMode;
    size_t at; // where the code must stand in the text
};

class OutputText : public ::testing::TestWithParam<TextCase>, protected test::EditorFixture {};

TEST_P(OutputText, CodeStandsInItsRow)
{
    const TextCase& c = GetParam();
    editor.setCurrentCode(c.code);
    editor.paintCell(c.cell);
    editor.SetGridSize(c.sizeMode);
    const std::string& text = editor.outputText();
    const int columns = c.sizeMode == 1 ? 15 : 12;
    EXPECT_EQ(text.substr(c.at, std::string(c.code).size()), c.code);
    // Every other cell prints as ":)", rows end with CR LF, the last one too.
    std::string expected = uniformText(":)", columns);
    expected.replace(c.at, 2, c.code);
    EXPECT_EQ(text, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutputText,
                         ::testing::Values(
                             // cell 12 starts the second line at 12 columns
                             TextCase{"SecondLine", 12, "(Y)", 0, 26},
                             // and is the thirteenth code of the first line at 15
                             TextCase{"ThirteenthCode", 12, "(Y)", 1, 24},
                             // a single space prints as itself, not as ":)"
                             TextCase{"Space", 0, " ", 0, 0},
                             TextCase{"LastCell", 119, ":D", 1, 7 * 32 + 28}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Grid, ObserversHearOfEachEditOnce)
{
    CountingObserver seen;
    editor.addObserver(&seen);
    editor.choosePaletteEntry(40);
    editor.paintCell(9);
    EXPECT_EQ(seen.cells, 1);
    EXPECT_EQ(seen.lastCells.count(), 1u);
    EXPECT_TRUE(seen.lastCells.test(9));
    EXPECT_EQ(seen.text, 1);
    EXPECT_EQ(seen.edits, 1);
    EXPECT_EQ(seen.lastBefore.cells[9], GridCell{});
    EXPECT_EQ(seen.lastLabel, "paint");

    // Painting the same thing again rebuilds the text (replacing any typing in
    // the output box) but is no edit of the grid.
    editor.paintCell(9);
    EXPECT_EQ(seen.text, 2);
    EXPECT_EQ(seen.edits, 1);

    // A toggle is one edit, one layout change, one text rebuild reported.
    editor.toggle();
    EXPECT_EQ(seen.layout, 1);
    EXPECT_EQ(seen.text, 3);
    EXPECT_EQ(seen.edits, 2);
    EXPECT_EQ(seen.lastBefore.sizeMode(), 0);
}

TEST_F(Grid, AnEditGroupsAStroke)
{
    CountingObserver seen;
    editor.addObserver(&seen);
    editor.choosePaletteEntry(42);
    {
        Editor::Edit stroke(editor, "stroke");
        for (int i : {0, 1, 2, 14})
            editor.paintCell(i);
    }
    EXPECT_EQ(seen.edits, 1);
    EXPECT_EQ(seen.lastLabel, "stroke");
    EXPECT_EQ(seen.lastCells.count(), 4u);
    EXPECT_EQ(seen.lastBefore, GridState{});
}

TEST_F(Grid, RestoreBringsBackCellsAndSize)
{
    editor.SetGridSize(0);
    const GridState before = editor.state();
    const std::string textBefore = editor.outputText();
    const GridLayout layoutBefore = editor.layout();
    editor.choosePaletteEntry(42);
    editor.fillBlanks();
    editor.toggle();
    editor.restore(before);
    EXPECT_EQ(editor.state(), before);
    EXPECT_EQ(editor.outputText(), textBefore);
    EXPECT_EQ(editor.layout(), layoutBefore);
}

TEST_F(Grid, ApplyGridFileIsOneEdit)
{
    CountingObserver seen;
    editor.addObserver(&seen);
    editor.applyGridFile({"(Y)", "", "(nope)"}, 1);
    EXPECT_EQ(seen.edits, 1);
    EXPECT_EQ(seen.text, 1);
    EXPECT_EQ(editor.SizeMode(), 1);
    EXPECT_EQ(editor.cell(0).picture, pictureOf(42));
    EXPECT_EQ(editor.cell(2).code, "(nope)");
    EXPECT_EQ(editor.outputText().substr(0, 13), "(Y):)(nope):)");
}

TEST_F(Grid, OutOfRangeCellsAreIgnored)
{
    editor.paintCell(-1);
    editor.paintCell(120);
    EXPECT_EQ(editor.state(), GridState{});
    EXPECT_EQ(editor.outputText(), uniformText(":)", 12));
    EXPECT_TRUE(warnings.texts.empty());
}

struct CodeCase {
    const char* name;
    std::string text;
    std::string code; // what codeFromText makes of it
};

class CodeRule : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeRule, TextBecomesAnAllowedCode)
{
    const CodeCase& c = GetParam();
    const std::string code = codeFromText(c.text);
    EXPECT_EQ(code, c.code);
    EXPECT_TRUE(isAllowedCode(code));
    EXPECT_EQ(isAllowedCode(c.text), c.text == c.code);
    EXPECT_EQ(codeFromText(code), code) << "an allowed code comes back unchanged";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CodeRule,
    ::testing::Values(
        CodeCase{"Plain", ":D", ":D"}, CodeCase{"Empty", "", ""},
        CodeCase{"TabStays", "a\tb", "a\tb"},
        CodeCase{"Unicode", "Größe ☺ \xF0\x9F\x99\x82", "Größe ☺ \xF0\x9F\x99\x82"},
        // Pasted text with line breaks: its first line that holds anything.
        CodeCase{"LoneCr", "r\rs", "r"}, CodeCase{"CrLf", "(Y)\r\n(H)\r\n", "(Y)"},
        CodeCase{"LeadingBreaks", "\r\n\n  x\ny", "  x"}, CodeCase{"OnlyBreaks", "\r\n\r\n", ""},
        CodeCase{"Nel", "a\xC2\x85" "b", "a"}, CodeCase{"LineSeparator", "a\xE2\x80\xA8" "b", "a"},
        CodeCase{"ParagraphSeparator", "\xE2\x80\xA9" "b", "b"}, CodeCase{"FormFeed", "a\fb", "a"},
        // Other control characters are dropped.
        CodeCase{"Nul", std::string("a\0b", 3), "ab"}, CodeCase{"Escape", "\x1b[31mred", "[31mred"},
        CodeCase{"Del", "a\x7f", "a"}, CodeCase{"C1", "\xC2\x9B" "x", "x"},
        // Bytes that are not UTF-8 become U+FFFD.
        CodeCase{"NotUtf8", "caf\xe9", "caf\xEF\xBF\xBD"}, CodeCase{"Surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        // Cut to the bound at a character boundary.
        CodeCase{"LongestAllowed", std::string(kMaxCodeBytes, 'x'), std::string(kMaxCodeBytes, 'x')},
        CodeCase{"TooLong", std::string(kMaxCodeBytes + 5, 'x'), std::string(kMaxCodeBytes, 'x')},
        CodeCase{"TooLongCutsNoCharacter", "x" + [] {
                     std::string s;
                     for (size_t i = 0; i < kMaxCodeBytes / 2; ++i)
                         s += "é";
                     return s;
                 }(),
                 "x" + [] {
                     std::string s;
                     for (size_t i = 0; i < kMaxCodeBytes / 2 - 1; ++i)
                         s += "é";
                     return s;
                 }()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Grid, EveryWayACodeEntersKeepsTheRule)
{
    CountingObserver seen;
    editor.addObserver(&seen);
    // Typed or pasted into the current-code box: the box is told to show the
    // code held, even when that code was already current.
    editor.setCurrentCode("r\rs");
    EXPECT_EQ(editor.currentCode(), "r");
    EXPECT_EQ(seen.selection, 1);
    editor.setCurrentCode("r\ns");
    EXPECT_EQ(editor.currentCode(), "r");
    EXPECT_EQ(seen.selection, 2) << "the box holds \"r\\ns\" and must go back to \"r\"";
    editor.setCurrentCode("r");
    EXPECT_EQ(seen.selection, 2) << "no change, nothing told";

    // Painted and filled: the current code, which already keeps the rule.
    editor.paintCell(0);
    editor.fillBlanks();
    EXPECT_EQ(editor.cell(0).code, "r");
    EXPECT_EQ(editor.cell(119).code, "r");

    // Pasted into the grid, made from a picture, loaded.
    editor.pasteCodes({{1, "a\r\nb"}, {2, std::string(kMaxCodeBytes + 1, 'y')}, {3, std::string("\0", 1)}});
    EXPECT_EQ(editor.cell(1).code, "a");
    EXPECT_EQ(editor.cell(2).code, std::string(kMaxCodeBytes, 'y'));
    EXPECT_EQ(editor.cell(3).code, "");
    editor.applyGridFile({"x\ty", "\x1b", "\xff"}, 0);
    EXPECT_EQ(editor.cell(0).code, "x\ty");
    EXPECT_EQ(editor.cell(1).code, "");
    EXPECT_EQ(editor.cell(2).code, "\xEF\xBF\xBD");
    for (const GridCell& c : editor.cells())
        EXPECT_TRUE(isAllowedCode(c.code));
}

namespace {

// Pictures for two codes no palette entry carries; what it was asked, in turn.
struct TwoCodePictures : CodePictures {
    Picture unicorn = std::make_shared<Image>();
    Picture tree = std::make_shared<Image>();
    mutable std::vector<std::string> asked;
    Picture pictureOf(std::string_view code) const override
    {
        asked.emplace_back(code);
        return code == "🦄" ? unicorn : code == "🌲" ? tree : nullptr;
    }
    void prepareCodes(const std::vector<std::string_view>& codes) const override
    {
        std::string all = "prepare";
        for (std::string_view code : codes)
            all.append(" ").append(code.empty() ? "-" : code);
        asked.push_back(all);
    }
};

} // namespace

TEST_F(Grid, CodePicturesFollowCodesThePaletteLacks)
{
    TwoCodePictures pictures;
    editor.setCodePictures(&pictures);
    editor.choosePaletteEntry(40);
    for (int i : {0, 1, 2, 3})
        editor.paintCell(i);
    // A code with a picture of its own takes it; a palette code its entry's;
    // any other code keeps the picture it had.
    editor.applyGridFile({"🦄", "(Y)", "typed", "🌲"}, 0);
    EXPECT_EQ(editor.cell(0).picture, pictures.unicorn);
    EXPECT_EQ(editor.cell(1).picture, pictureOf(42));
    EXPECT_EQ(editor.cell(2).picture, pictureOf(40));
    EXPECT_EQ(editor.cell(3).picture, pictures.tree);
    pictures.asked.clear();
    editor.pasteCodes({{0, "🌲"}, {1, "🦄"}});
    EXPECT_EQ(editor.cell(0).picture, pictures.tree);
    EXPECT_EQ(editor.cell(1).picture, pictures.unicorn);
    // Told once, first, every code the palette lacks, so it can make their
    // pictures together; then asked cell by cell.
    ASSERT_GE(pictures.asked.size(), 4u);
    EXPECT_EQ(pictures.asked[0].rfind("prepare 🌲 🦄 typed 🌲", 0), 0u) << pictures.asked[0];
    EXPECT_EQ(std::vector<std::string>(pictures.asked.begin() + 1, pictures.asked.begin() + 4),
              (std::vector<std::string>{"🌲", "🦄", "typed"}));
}

TEST_F(Grid, ChooseCodeIsAPick)
{
    CountingObserver seen;
    editor.addObserver(&seen);
    const Picture picture = std::make_shared<Image>();
    editor.chooseCode("🦄", picture);
    EXPECT_EQ(editor.currentCode(), "🦄");
    EXPECT_EQ(editor.currentPicture(), picture);
    EXPECT_EQ(seen.selection, 1);
    EXPECT_EQ(seen.text, 0); // no cell changed
    editor.paintCell(7);
    EXPECT_EQ(editor.cell(7).code, "🦄");
    EXPECT_EQ(editor.cell(7).picture, picture);
    // A code that breaks the code rule enters as the rule makes it.
    editor.chooseCode("a\nb", nullptr);
    EXPECT_EQ(editor.currentCode(), "a");
    editor.removeObserver(&seen);
}
