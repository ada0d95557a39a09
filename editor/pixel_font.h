#pragma once

#include "editor/cell.h"
#include "editor/drawing.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavolin {

class Editor;

// A pixel font: each character a small picture of lit and dark pixels, read
// from the font format described at the head of assets/fonts/5x7.font.
// Rows are numbered from the top of a capital letter (row 0) down; a glyph
// may reach `above` rows over it (accents) and `below` rows under the
// letters' last row (descenders, cedillas).
struct PixelGlyph {
    int width = 0;
    int top = 0; // the row of rows[0]
    std::vector<std::string> rows; // '#' lit, '.' dark; each `width` long

    bool lit(int column, int row) const;
};

class PixelFont {
public:
    // The font of `text`, or nullopt with `error` saying what is wrong and on
    // which line ("line 12: ...").
    static std::optional<PixelFont> parse(std::string_view text, std::string* error = nullptr);

    const std::string& name() const { return m_name; }
    int height() const { return m_height; }
    int above() const { return m_above; }
    int below() const { return m_below; }
    int gap() const { return m_gap; }
    // The glyph of `c`, or null when the font has none.
    const PixelGlyph* glyph(char32_t c) const;
    // Every character the font draws, in code order.
    std::vector<char32_t> characters() const;

private:
    std::string m_name;
    int m_height = 0, m_above = 0, m_below = 0, m_gap = 1;
    std::map<char32_t, PixelGlyph> m_glyphs;
};

// The fonts built in ("5x7", the default, and "3x5"), by name; null for
// any other name.
const PixelFont* builtInFont(std::string_view name);
std::vector<std::string> builtInFontNames();
inline constexpr std::string_view kDefaultFont = "5x7";

// A line of text drawn in a font: `columns` by `rows` pixels, row-major.
struct TextPicture {
    int columns = 0;
    int rows = 0;
    std::vector<bool> pixels;

    bool lit(int column, int row) const { return pixels[static_cast<size_t>(row * columns + column)]; }
};

// `text` (UTF-8, one line) in `font`: glyph after glyph with the font's gap
// between them. Every picture is as high as the font's letters; rows over
// and under them are added only where a glyph drawn uses them. A small
// letter the font lacks is drawn as its capital. The characters the font
// cannot draw at all, each once, go to `missing` (and are left out).
TextPicture drawText(const PixelFont& font, std::string_view text, std::vector<char32_t>* missing = nullptr);

// The capital of a Latin small letter (a-z, those of Latin-1 and Latin
// Extended-A); any other character as it is.
char32_t latinCapital(char32_t c);

// Paints `picture` with its top left at cell `origin` (cells past the grid's
// edges are left out): each lit pixel's cell takes the current code and
// picture; when `background` is given, each dark one takes that code (and
// the picture a palette entry or the code pictures give it). With
// `symmetry`, the images too. One edit, named "text".
void paintText(Editor& editor, const TextPicture& picture, int origin, const std::optional<std::string>& background,
               Symmetry symmetry = Symmetry::Off);

} // namespace tavolin
