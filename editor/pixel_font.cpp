/*
 * Reads pixel fonts from their text format, draws a line of text with one and paints the result
 * into the editor's grid. PixelFont::parse builds a font in one pass; the built-in fonts are
 * parsed together on first use and kept, so lookups by name hand out pointers into one shared
 * list. drawText turns UTF-8 into a run of glyph pointers, measures them and fills a TextPicture,
 * which holds nothing of the font. paintText then splits that picture into lit and dark cells and
 * writes them in one edit.
 */
#include "editor/pixel_font.h"

#include "editor/editor.h"
#include "base/utf8.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace tavolin {

// The fonts' text, compiled in from assets/fonts (fonts_data.cpp, made by
// the build).
extern const std::string_view kFont5x7Data;
extern const std::string_view kFont3x5Data;

// A position outside the glyph counts as dark, so compose and drawText can ask about rows the
// glyph does not have. `row` counts from the font's row 0: with top -2, row -1 reads rows[1].
bool PixelGlyph::lit(int column, int row) const
{
    const int r = row - top;
    if (column < 0 || column >= width || r < 0 || r >= static_cast<int>(rows.size()))
        return false;
    // The column index relies on parse having made each row exactly `width` long.
    return rows[static_cast<size_t>(r)][static_cast<size_t>(column)] == '#';
}

namespace {

// The most a font's letters may be high or wide, and reach over and under.
constexpr int kMaxFontSide = 32;

// Splits at runs of spaces and tabs, so no word is empty. The words are views into `line` and are
// valid only while its text is.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Takes the whole word or nothing: "7x", a number too big for an int and one outside `low` to
// `high` give nullopt alike. A minus sign is accepted, which first rows over the capitals need.
std::optional<int> number(std::string_view word, int low, int high)
{
    int n = 0;
    const char* end = word.data() + word.size();
    if (!word.empty() && word[0] == '+')
        return std::nullopt;
    const auto [p, ec] = std::from_chars(word.data(), end, n);
    if (ec != std::errc() || p != end || n < low || n > high)
        return std::nullopt;
    return n;
}

// A character as a glyph line names it: itself (one character of UTF-8) or U+XXXX.
std::optional<char32_t> character(std::string_view word)
{
    // A lone "U" is too short for this form and is read as itself below. The U+ form is also the
    // way to name a space, which words() would swallow: U+20 gives 0x20.
    if (word.size() > 2 && word.substr(0, 2) == "U+") {
        unsigned value = 0;
        const char* end = word.data() + word.size();
        const auto [p, ec] = std::from_chars(word.data() + 2, end, value, 16);
        // Surrogates and values past 0x10FFFF are not characters that valid UTF-8 can hold, so no
        // text could ask for such a glyph.
        if (ec != std::errc() || p != end || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return std::nullopt;
        return static_cast<char32_t>(value);
    }
    size_t pos = 0;
    const char32_t c = decodeUtf8(word, pos);
    // pos stops after the first character, so "AB" leaves it at 1 of 2 and is refused.
    if (c == kNotUtf8 || pos != word.size())
        return std::nullopt;
    return c;
}

bool isRow(std::string_view line)
{
    return !line.empty() && line.find_first_not_of("#.") == std::string_view::npos;
}

std::string named(char32_t c)
{
    std::string out;
    if (c > 0x20 && c != 0x7F)
        appendUtf8(out, c);
    else
        out = "U+" + std::to_string(static_cast<unsigned>(c));
    return out;
}

} // namespace

// Goes line by line with one main piece of state, the open glyph: a glyph or mark line opens it,
// rows are added to it, and a blank line or the end of the text closes it. While one is open, a
// line that is neither a row nor a comment is an error, so a compose line needs a blank line
// before it. The first problem ends the parse, and `error` is written only on failure.
std::optional<PixelFont> PixelFont::parse(std::string_view text, std::string* error)
{
    PixelFont font;
    // Marks serve compose during the parse and are not kept in the font. std::less<> lets them be
    // looked up by string_view without building a string.
    std::map<std::string, PixelGlyph, std::less<>> marks;
    int lineNumber = 0;
    const auto fail = [&](const std::string& message) -> std::optional<PixelFont> {
        if (error)
            *error = "line " + std::to_string(lineNumber) + ": " + message;
        return std::nullopt;
    };
    bool haveHeight = false;
    // The glyph or mark whose rows are being read, and where it goes.
    PixelGlyph* open = nullptr;
    int openLine = 0;
    const auto close = [&]() -> std::optional<std::string> {
        if (!open)
            return std::nullopt;
        PixelGlyph& g = *open;
        open = nullptr;
        if (g.rows.empty())
            return "line " + std::to_string(openLine) + ": the glyph has no rows";
        // With height 7, above 3 and below 2, rows -3 to 8 are allowed: seven rows from top 2 end
        // at 9 and just fit.
        if (g.top < -font.m_above || g.top + static_cast<int>(g.rows.size()) > font.m_height + font.m_below)
            return "line " + std::to_string(openLine) + ": the glyph's rows reach past the font's above and below";
        return std::nullopt;
    };
    size_t pos = 0;
    // The `<=` gives text that ends in a line break, and empty text, one last empty line. Without
    // a final line break, pos ends one past the size and the loop stops there.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // A CR left in place would spoil the last column of a row and make a blank line look
        // filled.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Comments are dropped before the blank-line test, so one may stand between the rows of a
        // glyph without closing it.
        if (!line.empty() && line[0] == ';')
            continue;
        if (line.find_first_not_of(" \t") == std::string_view::npos) {
            if (auto problem = close(); problem) {
                if (error)
                    *error = *problem;
                return std::nullopt;
            }
            if (end == text.size())
                break;
            continue;
        }
        if (open) {
            if (!isRow(line))
                return fail("a row of a glyph holds only # and . (a blank line ends the glyph)");
            if (!open->rows.empty() && static_cast<int>(line.size()) != open->width)
                return fail("every row of a glyph is as wide as its first");
            // A coarse limit while reading: 96 rows are the most that above, height and below, at
            // 32 each, can hold. The font's own bounds are checked in close().
            if (static_cast<int>(line.size()) > kMaxFontSide || static_cast<int>(open->rows.size()) >= kMaxFontSide * 3)
                return fail("the glyph is too large");
            open->width = static_cast<int>(line.size());
            open->rows.emplace_back(line);
            continue;
        }
        // The blank-line test above guarantees at least one word, so w[0] exists.
        const std::vector<std::string_view> w = words(line);
        const std::string_view key = w[0];
        const auto needs = [&](size_t n) { return w.size() == n; };
        if (key == "font") {
            if (!needs(2))
                return fail("font takes a name");
            font.m_name = std::string(w[1]);
        } else if (key == "height" || key == "above" || key == "below" || key == "gap") {
            const std::optional<int> n = needs(2) ? number(w[1], key == "height" ? 1 : 0, kMaxFontSide) : std::nullopt;
            if (!n)
                return fail(std::string(key) + " takes a number from " + (key == "height" ? "1" : "0") + " to " +
                            std::to_string(kMaxFontSide));
            // Glyphs are checked against height, above and below as they are read, so changing
            // these later could leave accepted glyphs out of bounds. The gap is held to the same
            // rule.
            if (!font.m_glyphs.empty() || !marks.empty())
                return fail(std::string(key) + " comes before the glyphs");
            (key == "height" ? font.m_height : key == "above" ? font.m_above : key == "below" ? font.m_below : font.m_gap) = *n;
            haveHeight = haveHeight || key == "height";
        } else if (key == "glyph" || key == "mark") {
            // The height has to be given, while above and below may stay at 0 and the gap at 1.
            if (!haveHeight)
                return fail("the font's height comes before its glyphs");
            if (w.size() < 2 || w.size() > 3)
                return fail(std::string(key) + " takes a " + (key == "glyph" ? "character" : "name") + " and a first row");
            PixelGlyph g;
            if (w.size() == 3) {
                const std::optional<int> top = number(w[2], -kMaxFontSide, kMaxFontSide);
                if (!top)
                    return fail("the first row is a whole number");
                g.top = *top;
            }
            if (key == "glyph") {
                const std::optional<char32_t> c = character(w[1]);
                if (!c)
                    return fail("a glyph is named by one character or U+XXXX, not '" + std::string(w[1]) + "'");
                // emplace would quietly keep the first glyph, so a duplicate is refused before it
                // gets there.
                if (font.m_glyphs.count(*c))
                    return fail("a second glyph for " + named(*c));
                // std::map does not move its elements when others are added, so this pointer holds
                // until close() clears it.
                open = &font.m_glyphs.emplace(*c, std::move(g)).first->second;
            } else {
                if (marks.count(w[1]))
                    return fail("a second mark " + std::string(w[1]));
                open = &marks.emplace(std::string(w[1]), std::move(g)).first->second;
            }
            openLine = lineNumber;
        } else if (key == "compose") {
            if (!needs(5))
                return fail("compose takes a character, a glyph, a mark and the mark's first row");
            const std::optional<char32_t> c = character(w[1]);
            const std::optional<char32_t> base = character(w[2]);
            const std::optional<int> top = number(w[4], -kMaxFontSide, kMaxFontSide);
            if (!c || !base || !top)
                return fail("compose takes a character, a glyph, a mark and the mark's first row");
            if (font.m_glyphs.count(*c))
                return fail("a second glyph for " + named(*c));
            // The base must stand earlier in the text. It may itself be a composed glyph, so marks
            // can be stacked through a chain of compose lines.
            const auto b = font.m_glyphs.find(*base);
            if (b == font.m_glyphs.end())
                return fail("no glyph " + std::string(w[2]) + " above to compose with");
            const auto m = marks.find(w[3]);
            if (m == marks.end())
                return fail("no mark " + std::string(w[3]) + " above");
            const PixelGlyph& glyph = b->second;
            const PixelGlyph& mark = m->second;
            if (mark.width > glyph.width)
                return fail("the mark " + std::string(w[3]) + " is wider than the glyph " + std::string(w[2]));
            // The composed glyph spans the rows of both.
            const int first = std::min(glyph.top, *top);
            // `last` is one past the final row. A letter of seven rows from 0 with a two-row mark
            // at -3 gives rows -3 to 6, ten in all, and row -1 stays dark between them.
            const int last = std::max(glyph.top + static_cast<int>(glyph.rows.size()),
                                      *top + static_cast<int>(mark.rows.size()));
            if (first < -font.m_above || last > font.m_height + font.m_below)
                return fail("the mark reaches past the font's above and below");
            PixelGlyph composed;
            composed.width = glyph.width;
            composed.top = first;
            // Centres the mark, with an odd column left over on the right: a mark 2 wide on a
            // glyph 5 wide starts at column 1 and leaves two columns after it.
            const int offset = (glyph.width - mark.width) / 2;
            for (int r = first; r < last; ++r) {
                std::string row(static_cast<size_t>(glyph.width), '.');
                for (int col = 0; col < glyph.width; ++col) {
                    // Adding mark.top cancels the subtraction inside lit(), so the row given on
                    // the compose line alone places the mark; the first row from its own mark line
                    // has no effect here.
                    const bool inMark = mark.lit(col - offset, r - *top + mark.top);
                    if (glyph.lit(col, r) && inMark)
                        return fail("the mark " + std::string(w[3]) + " covers lit pixels of " + std::string(w[2]));
                    if (glyph.lit(col, r) || inMark)
                        row[static_cast<size_t>(col)] = '#';
                }
                composed.rows.push_back(std::move(row));
            }
            font.m_glyphs.emplace(*c, std::move(composed));
        } else if (isRow(line)) {
            return fail("a row with no glyph above it");
        } else {
            return fail("unknown word '" + std::string(key) + "'");
        }
    }
    // Closes a glyph that runs to the end of the text with no blank line after it. If a blank last
    // line ended the loop, nothing is open and this passes.
    if (auto problem = close(); problem) {
        if (error)
            *error = *problem;
        return std::nullopt;
    }
    // For faults of the font as a whole, which have no line to name.
    const auto whole = [&](const char* message) -> std::optional<PixelFont> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (font.m_name.empty())
        return whole("the font has no name");
    if (font.m_glyphs.empty())
        return whole("the font has no glyphs");
    return font;
}

// The pointer leads into the font's own map, so it must not outlive the font.
const PixelGlyph* PixelFont::glyph(char32_t c) const
{
    const auto it = m_glyphs.find(c);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

std::vector<char32_t> PixelFont::characters() const
{
    std::vector<char32_t> out;
    out.reserve(m_glyphs.size());
    for (const auto& [c, g] : m_glyphs)
        out.push_back(c);
    return out;
}

namespace {

struct BuiltIn {
    std::vector<PixelFont> fonts;
    BuiltIn()
    {
        // The order of this list is also the order of builtInFontNames().
        for (const std::string_view data : {kFont5x7Data, kFont3x5Data}) {
            // The build checks the fonts (tools/check_font): a font that did
            // not parse would fail its test, not reach a user.
            if (std::optional<PixelFont> font = PixelFont::parse(data))
                fonts.push_back(std::move(*font));
        }
    }
};

const BuiltIn& builtIn()
{
    // Built on the first call, once even if several threads arrive together, and const from then
    // on, so pointers to its fonts hold until the program's statics are destroyed.
    static const BuiltIn fonts;
    return fonts;
}

} // namespace

const PixelFont* builtInFont(std::string_view name)
{
    for (const PixelFont& font : builtIn().fonts)
        if (font.name() == name)
            return &font;
    return nullptr;
}

std::vector<std::string> builtInFontNames()
{
    std::vector<std::string> names;
    for (const PixelFont& font : builtIn().fonts)
        names.push_back(font.name());
    return names;
}

char32_t latinCapital(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return c - 0x20;
    // In Latin-1 a small letter lies 0x20 above its capital: é, 0xE9, gives É, 0xC9. The division
    // sign, 0xF7, sits among the letters and has no capital.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    // The capital of ÿ lies outside Latin-1; taking off 0x20 would give ß.
    if (c == 0xFF)
        return 0x178;
    // Has to come before the pair rule, which would turn 0x131 into 0x130, the dotted capital.
    if (c == 0x131) // dotless i: its capital is I (the dotted İ is i's in Turkish)
        return U'I';
    // Latin Extended-A pairs capitals and small letters: capital first,
    // except from U+0139 to U+0148 and from U+0179 to U+017E.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) ? c - 1 : c;
    // Here the capital has the odd code: 0x13A gives 0x139, and 0x139 stays. 0x138, 0x149 and
    // 0x17F fall outside both pair rules and come back unchanged.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c : c - 1;
    return c;
}

namespace {

// The plain form of a typographic punctuation mark; empty for any other.
std::u32string_view plainPunctuation(char32_t c)
{
    switch (c) {
    case U'\u2018': case U'\u2019': case U'\u201A': case U'\u201B': case U'\u2032': return U"'";
    case U'\u201C': case U'\u201D': case U'\u201E': case U'\u201F': case U'\u2033': return U"\"";
    case U'\u2010': case U'\u2011': case U'\u2012': case U'\u2013': case U'\u2014': case U'\u2212': return U"-";
    case U'\u2026': return U"...";
    case U'\u00A0': case U'\u202F': return U" ";
    default: return {};
    }
}

} // namespace

// Tries for each character its own glyph, then its capital's, then its plain punctuation; what
// fails all three is noted as lacking and skipped. The glyphs found are then gone through twice,
// once to measure the picture and once to fill it.
TextPicture drawText(const PixelFont& font, std::string_view text, std::vector<char32_t>* missing)
{
    std::vector<const PixelGlyph*> glyphs;
    std::set<char32_t> lacking;
    // decodeUtf8 moves pos past what it read, so the loop has no step of its own.
    for (size_t pos = 0; pos < text.size();) {
        const char32_t c = decodeUtf8(text, pos);
        const PixelGlyph* g = c == kNotUtf8 ? nullptr : font.glyph(c);
        if (!g && c != kNotUtf8)
            g = font.glyph(latinCapital(c));
        if (!g && c != kNotUtf8 && !plainPunctuation(c).empty()) {
            // Typographic quotes, dashes and the ellipsis, as phones and word
            // processors write them, in the plain forms the fonts draw.
            std::vector<const PixelGlyph*> plain;
            for (const char32_t p : plainPunctuation(c))
                if (const PixelGlyph* pg = font.glyph(p))
                    plain.push_back(pg);
            // All or nothing: an ellipsis is drawn as three dots if the font has a full stop, and
            // otherwise is itself reported missing.
            if (plain.size() == plainPunctuation(c).size()) {
                glyphs.insert(glyphs.end(), plain.begin(), plain.end());
                continue;
            }
        }
        if (g)
            glyphs.push_back(g);
        else
            lacking.insert(c == kNotUtf8 ? U'\uFFFD' : c);
    }
    // Filled even when nothing can be drawn. The set puts the characters in code order, and bytes
    // that are not UTF-8 share one entry, U+FFFD.
    if (missing)
        missing->assign(lacking.begin(), lacking.end());
    TextPicture picture;
    if (glyphs.empty())
        return picture;
    // The rows: the letters', and over and under them only those used.
    int first = 0, last = font.height();
    int columns = 0;
    for (const PixelGlyph* g : glyphs) {
        for (int r = 0; r < static_cast<int>(g->rows.size()); ++r) {
            // Dark rows do not stretch the picture. In a font 7 high, a lit row at -2 moves
            // `first` to -2 and gives nine rows.
            if (g->rows[static_cast<size_t>(r)].find('#') == std::string::npos)
                continue;
            first = std::min(first, g->top + r);
            last = std::max(last, g->top + r + 1);
        }
        columns += g->width;
    }
    // The gap goes between glyphs only: three glyphs 5 wide with gap 1 take 17 columns and start
    // at 0, 6 and 12. The early return for no glyphs keeps size() - 1 from wrapping round.
    columns += font.gap() * static_cast<int>(glyphs.size() - 1);
    picture.columns = columns;
    picture.rows = last - first;
    picture.pixels.assign(static_cast<size_t>(picture.columns * picture.rows), false);
    int x = 0;
    for (const PixelGlyph* g : glyphs) {
        for (int r = first; r < last; ++r)
            for (int c = 0; c < g->width; ++c)
                if (g->lit(c, r))
                    picture.pixels[static_cast<size_t>((r - first) * columns + x + c)] = true;
        x += g->width + font.gap();
    }
    return picture;
}

void paintText(Editor& editor, const TextPicture& picture, int origin, const std::optional<std::string>& background,
               Symmetry symmetry)
{
    const GridSize size = editor.gridSize();
    // An origin outside the grid paints nothing and opens no edit.
    if (origin < 0 || origin >= size.cellCount())
        return;
    // In a grid 10 columns wide, origin 23 is column 3 of row 2.
    const int left = origin % size.columns, top = origin / size.columns;
    CellSet lit(static_cast<size_t>(size.cellCount()));
    CellSet dark(static_cast<size_t>(size.cellCount()));
    // Only the right and bottom edges need a test, as the origin lies inside the grid. Without the
    // column test, long text would run on into the next row.
    for (int r = 0; r < picture.rows && top + r < size.rows; ++r)
        for (int c = 0; c < picture.columns && left + c < size.columns; ++c)
            (picture.lit(c, r) ? lit : dark).set(static_cast<size_t>((top + r) * size.columns + left + c));
    lit = withSymmetry(lit, size, symmetry);
    // Stays open across both editor calls below, which joins background and letters into one edit.
    Editor::Edit edit(editor, "text");
    if (background) {
        // The lit cells' images win where they meet the dark ones'.
        dark = withSymmetry(dark, size, symmetry);
        std::vector<std::pair<int, std::string>> codes;
        codes.reserve(dark.count());
        dark.forEach([&](size_t i) {
            // With the lit cells left out here, each cell is written by one of the two calls, not
            // by both.
            if (!lit.test(i))
                codes.emplace_back(static_cast<int>(i), *background);
        });
        editor.pasteCodes(codes, "text");
    }
    editor.paintCells(lit, "text");
}

} // namespace tavolin
