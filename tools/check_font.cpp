// Checks pixel font files (the format at the head of assets/fonts/5x7.font):
// that each reads, and that it draws the characters every font must. For
// each file, its name and the count of its characters on standard output;
// each fault with its file and line on standard error, and status 1.
//
//   check_font FILE...
#include "editor/pixel_font.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// What every font draws: the space, capitals, digits and the common
// punctuation; a font with any small letter draws them all.
const char* const kEveryFont = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:;!?'\"-+=()/";
const char* const kSmallLetters = "abcdefghijklmnopqrstuvwxyz";

bool check(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": cannot be read\n";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    const std::optional<tavolin::PixelFont> font = tavolin::PixelFont::parse(text.str(), &error);
    if (!font) {
        std::cerr << path << ": " << error << "\n";
        return false;
    }
    std::string lacking;
    const std::string_view every = kEveryFont;
    const std::string_view small = kSmallLetters;
    bool anySmall = false;
    for (const char c : small)
        anySmall = anySmall || font->glyph(static_cast<char32_t>(c));
    for (const std::string_view set : {every, anySmall ? small : std::string_view()})
        for (const char c : set)
            if (!font->glyph(static_cast<char32_t>(c)))
                lacking += c;
    if (!lacking.empty()) {
        std::cerr << path << ": no glyph for \"" << lacking << "\"\n";
        return false;
    }
    std::cout << path << ": " << font->name() << ", " << font->characters().size() << " characters\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: check_font FILE...\n";
        return 2;
    }
    bool ok = true;
    for (int i = 1; i < argc; ++i)
        ok = check(argv[i]) && ok;
    return ok ? 0 : 1;
}
