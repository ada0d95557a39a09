// The pixel fonts: their glyphs against their data, every character each
// draws, a line of text laid out (rows over and under only when used, small
// letters as capitals), faults in a font's text, and text painted on the
// grid with a background, past the edges, with a symmetry, as one step.
#include "editor/history.h"
#include "editor/pixel_font.h"
#include "base/utf8.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace tavolin;

namespace {

using Art = std::vector<std::string>;

Art artOf(const TextPicture& p)
{
    Art art(size_t(p.rows), std::string(size_t(p.columns), '.'));
    for (int r = 0; r < p.rows; ++r)
        for (int c = 0; c < p.columns; ++c)
            if (p.lit(c, r))
                art[size_t(r)][size_t(c)] = '#';
    return art;
}

const PixelFont& font(std::string_view name)
{
    const PixelFont* f = builtInFont(name);
    EXPECT_NE(f, nullptr) << name;
    return *f;
}

std::string utf8(char32_t c)
{
    std::string s;
    appendUtf8(s, c);
    return s;
}

TEST(PixelFont, BuiltInFontsAndTheirData)
{
    EXPECT_EQ(builtInFontNames(), (std::vector<std::string>{"5x7", "3x5"}));
    EXPECT_EQ(builtInFont("7x9"), nullptr);
    const PixelFont& big = font("5x7");
    EXPECT_EQ(big.height(), 7);
    EXPECT_EQ(artOf(drawText(big, "A")), (Art{".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}));
    // A small letter sits on the capitals' baseline; its descender under it.
    EXPECT_EQ(artOf(drawText(big, "g")),
              (Art{".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", ".###."}));
    // A capital's accent over it, a row apart; a small letter's in the
    // rows over its x-height.
    EXPECT_EQ(artOf(drawText(big, "É")), (Art{"...#.", "..#..", ".....", "#####", "#....", "#....", "####.", "#....",
                                              "#....", "#####"}));
    EXPECT_EQ(artOf(drawText(big, "é")), (Art{"...#.", "..#..", ".###.", "#...#", "#####", "#....", ".###."}));
    EXPECT_EQ(artOf(drawText(font("3x5"), "A")), (Art{".#.", "#.#", "###", "#.#", "#.#"}));
}

// Every character of each font: drawn alone, it is its glyph, no wider, and
// lights something (but the space).
TEST(PixelFont, EveryCharacterIsDrawn)
{
    for (const std::string& name : builtInFontNames()) {
        const PixelFont& f = font(name);
        ASSERT_GT(f.characters().size(), 60u) << name;
        for (const char32_t c : f.characters()) {
            std::vector<char32_t> missing;
            const TextPicture p = drawText(f, utf8(c), &missing);
            const PixelGlyph& g = *f.glyph(c);
            EXPECT_TRUE(missing.empty());
            EXPECT_EQ(p.columns, g.width) << name << " U+" << std::hex << unsigned(c);
            const int first = std::min(0, g.top);
            int lit = 0;
            for (int r = 0; r < p.rows; ++r)
                for (int col = 0; col < p.columns; ++col) {
                    EXPECT_EQ(p.lit(col, r), g.lit(col, r + first)) << name << " U+" << std::hex << unsigned(c);
                    lit += p.lit(col, r);
                }
            EXPECT_EQ(lit == 0, c == U' ') << name << " U+" << std::hex << unsigned(c);
            EXPECT_GE(p.rows, f.height());
        }
    }
}

// The 5x7 font draws every letter of Latin-1 and Latin Extended-A (but the
// deprecated ŉ), the euro, ẞ and the ASCII punctuation, each unlike every
// other (Ð and Đ are one shape); the marks over and under sit where they
// belong.
TEST(PixelFont, CoversLatin)
{
    const PixelFont& big = font("5x7");
    std::string wanted = "€ẞ«»";
    for (char32_t c = 0x21; c < 0x7F; ++c)
        wanted += char(c);
    for (char32_t c = 0xC0; c <= 0x17F; ++c)
        if (c != 0xD7 && c != 0xF7 && c != 0x149)
            appendUtf8(wanted, c);
    std::vector<char32_t> missing;
    drawText(big, wanted, &missing);
    EXPECT_TRUE(missing.empty()) << std::u32string(missing.begin(), missing.end()).size();
    std::map<Art, char32_t> seen;
    for (const char32_t c : big.characters()) {
        const auto [it, added] = seen.emplace(artOf(drawText(big, utf8(c))), c);
        EXPECT_TRUE(added || (c == U'Đ' && it->second == U'Ð')) << utf8(c) << " looks like " << utf8(it->second);
    }
    EXPECT_EQ(artOf(drawText(big, "Ő")), (Art{".#..#", "#..#.", ".....", ".###.", "#...#", "#...#", "#...#", "#...#",
                                              "#...#", ".###."}));
    EXPECT_EQ(artOf(drawText(big, "ą")), (Art{".....", ".....", ".###.", "....#", ".####", "#...#", ".####", "...#.", "...##"}));
    // The small font: the capitals the cheap marks make, small letters as
    // them, and the dotless i as I.
    const PixelFont& small = font("3x5");
    drawText(small, "ĀĄĆĊĎĒĖĘĠĢĤĪĮİĴĶĹĻĽŃŅŇŌŔŖŚŜŞŢŤŪŮŲŴŶŹŻŁ\\|^ āşżł", &missing);
    EXPECT_TRUE(missing.empty()) << std::u32string(missing.begin(), missing.end()).size();
    EXPECT_EQ(artOf(drawText(small, "ı")), artOf(drawText(small, "I")));
    EXPECT_EQ(latinCapital(U'ı'), U'I');
}

TEST(PixelFont, LinesOfText)
{
    const PixelFont& big = font("5x7");
    // Glyph after glyph, a column apart; no column after the last.
    const TextPicture hi = drawText(big, "HI");
    EXPECT_EQ(hi.columns, 5 + 1 + 3);
    EXPECT_EQ(hi.rows, 7);
    EXPECT_EQ(drawText(big, "HI !").columns, 5 + 1 + 3 + 1 + 3 + 1 + 1);
    // Rows over and under the letters only when a glyph uses them.
    EXPECT_EQ(drawText(big, "Hé").rows, 7);
    EXPECT_EQ(drawText(big, "HÉ").rows, 10);
    EXPECT_EQ(drawText(big, "gÉ").rows, 12);
    EXPECT_EQ(drawText(big, "").columns, 0);
    // The small font draws small letters as capitals, accented ones too.
    const PixelFont& small = font("3x5");
    EXPECT_EQ(artOf(drawText(small, "hiç é")), artOf(drawText(small, "HIÇ É")));
    EXPECT_EQ(drawText(small, "HAPPY").rows, 5);
    // What a font cannot draw is told, once each, and left out.
    std::vector<char32_t> missing;
    EXPECT_EQ(artOf(drawText(big, "A\u2603B\u2603\t", &missing)), artOf(drawText(big, "AB")));
    EXPECT_EQ(missing, (std::vector<char32_t>{U'\t', U'\u2603'}));
    // Typographic quotes, dashes and the ellipsis in their plain forms.
    EXPECT_EQ(artOf(drawText(big, "‘It’s” –…", &missing)), artOf(drawText(big, "'It's\" -...")));
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(latinCapital(U'ž'), U'Ž');
    EXPECT_EQ(latinCapital(U'č'), U'Č');
    EXPECT_EQ(latinCapital(U'ÿ'), U'Ÿ');
    EXPECT_EQ(latinCapital(U'÷'), U'÷');
}

TEST(PixelFont, FaultsAreToldWithTheirLine)
{
    const std::string head = "font t\nheight 2\nabove 1\nbelow 0\n";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"height 2\nglyph A\n#\n", "the font has no name"},
        {"font t\nglyph A\n#\n", "line 2: the font's height comes before its glyphs"},
        {head + "glyph A\n#.\n#\n", "line 7: every row of a glyph is as wide as its first"},
        {head + "glyph A\n#x\n", "line 6: a row of a glyph holds only # and ."},
        {head + "glyph A\n#\n#\n#\n", "line 5: the glyph's rows reach past"},
        {head + "glyph A -2\n#\n", "line 5: the glyph's rows reach past"},
        {head + "glyph A\n#\n\nglyph A\n#\n", "line 8: a second glyph for A"},
        {head + "glyph AB\n#\n", "line 5: a glyph is named by one character"},
        {head + "glyph U+D800\n#\n", "line 5: a glyph is named by one character"},
        {head + "glyph A\n\n", "line 5: the glyph has no rows"},
        {head + "##\n", "line 5: a row with no glyph above it"},
        {head + "weight 3\n", "line 5: unknown word 'weight'"},
        {head + "glyph A\n#\n\nheight 3\n", "line 8: height comes before the glyphs"},
        {head + "glyph A\n#\n\ncompose B A dot -1\n", "line 8: no mark dot above"},
        {head + "mark dot\n##\n\nglyph A\n#\n\ncompose B A dot -1\n", "line 11: the mark dot is wider than the glyph A"},
        {head + "mark dot\n#\n\nglyph A\n#\n\ncompose B A dot 0\n", "line 11: the mark dot covers lit pixels of A"},
        {head + "mark dot\n#\n\nglyph A\n#\n\ncompose B A dot -2\n", "line 11: the mark reaches past"},
        {head + "height 0\n", "line 5: height takes a number from 1"},
        {"font t\nheight 2\n", "the font has no glyphs"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PixelFont::parse(c.text, &error).has_value()) << c.text;
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text;
    }
    // The same font with CR LF line ends and no last line end reads.
    std::string error;
    const std::optional<PixelFont> f =
        PixelFont::parse("font t\r\nheight 2\r\nabove 1\r\nmark dot\r\n#\r\n\r\nglyph A\r\n#\r\n.\r\n\r\ncompose B A dot -1", &error);
    ASSERT_TRUE(f.has_value()) << error;
    EXPECT_EQ(artOf(drawText(*f, "B")), (Art{"#", "#", "."}));
}

class PaintedText : public ::testing::Test, protected test::EditorFixture {
protected:
    Art grid() const
    {
        Art art(size_t(editor.rows()), std::string(size_t(editor.columns()), '.'));
        for (int i = 0; i < editor.cellCount(); ++i) {
            const std::string& code = editor.cell(i).code;
            art[size_t(i / editor.columns())][size_t(i % editor.columns())] = code.empty() ? '.' : code[0];
        }
        return art;
    }
};

TEST_F(PaintedText, OnTheGridAsOneStep)
{
    History history(editor);
    editor.setGridSize({8, 6});
    editor.setCurrentCode("o");
    const TextPicture hi = drawText(font("3x5"), "HI");
    // With a background, at cell 9 (column 1, row 1).
    paintText(editor, hi, 9, std::string("w"));
    EXPECT_EQ(grid(), (Art{"........", ".owowooo", ".owowwow", ".ooowwow", ".owowwow", ".owowooo"}));
    EXPECT_EQ(history.undoSteps(), 2u); // the size, the text
    EXPECT_EQ(editor.cell(9).picture, editor.currentPicture());
    history.undo();
    EXPECT_EQ(grid(), Art(6, "........"));
    // Without one, past the right and bottom edges: what fits, the rest untouched.
    editor.setCurrentCode("x");
    editor.paintCell(0);
    paintText(editor, hi, 8 * 3 + 5, std::nullopt);
    EXPECT_EQ(grid(), (Art{"x.......", "........", "........", ".....x.x", ".....x.x", ".....xxx"}));
    // A cell outside the grid paints nothing.
    const GridState before = editor.state();
    paintText(editor, hi, 48, std::string("w"));
    EXPECT_TRUE(editor.state() == before);
}

TEST_F(PaintedText, WithASymmetry)
{
    editor.setGridSize({7, 5});
    editor.setCurrentCode("o");
    // "L" at the top left, mirrored left and right; the background's images
    // give way to the letter's.
    paintText(editor, drawText(font("3x5"), "L"), 0, std::string("w"), Symmetry::LeftRight);
    EXPECT_EQ(grid(), (Art{"oww.wwo", "oww.wwo", "oww.wwo", "oww.wwo", "ooo.ooo"}));
}

} // namespace
