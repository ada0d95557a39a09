#include "editor/paste.h"

#include "editor/cell.h"
#include "editor/lines.h"

#include <algorithm>

namespace tavolin {

std::vector<std::pair<int, std::string>> codesFromText(std::string_view text, int columns, const Palette& palette)
{
    std::vector<std::pair<int, std::string>> cells;
    if (columns <= 0)
        return cells;
    const std::vector<std::string_view> lines = splitLines(text);
    const int rows = std::min(kCellCount / columns, static_cast<int>(lines.size()));
    for (int row = 0; row < rows; ++row) {
        std::string_view line = lines[static_cast<size_t>(row)];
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
