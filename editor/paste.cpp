#include "editor/paste.h"

#include "editor/cell.h"

namespace tavolin {


std::vector<std::pair<int, std::string>> codesFromText(std::string_view text, int columns, const Palette& palette)
{
    std::vector<std::pair<int, std::string>> cells;
    if (columns <= 0)
        return cells;
    const int rows = kCellCount / columns;
    int row = 0;
    size_t pos = 0;
    while (pos < text.size() && row < rows) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        int column = 0;
        std::string typed;
        auto put = [&](std::string code) {
            if (column < columns)
                cells.emplace_back(row * columns + column, std::move(code));
            ++column;
        };
        while (!line.empty()) {
            const PaletteEntry* known = palette.longestCodeAt(line);
            const size_t n = known ? known->code.size() : 0;
            if (n == 0) {
                typed += line.front();
                line.remove_prefix(1);
                continue;
            }
            if (!typed.empty())
                put(std::exchange(typed, std::string()));
            put(std::string(line.substr(0, n)));
            line.remove_prefix(n);
        }
        if (!typed.empty())
            put(std::move(typed));
        ++row;
        pos = end + 1;
        if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return cells;
}

std::string toEmojiText(std::string_view text, const Palette& palette)
{
    std::string out;
    out.reserve(text.size() * 2);
    while (!text.empty()) {
        if (const PaletteEntry* e = palette.longestCodeAt(text)) {
            out += e->emoji;
            text.remove_prefix(e->code.size());
        } else {
            out += text.front();
            text.remove_prefix(1);
        }
    }
    return out;
}

} // namespace tavolin
