/*
 * Cuts a text into views of its lines in a single pass, without copying characters.
 */
#include "editor/lines.h"

namespace tavolin {

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
        // In "a\r\nb" the CR is at 1 and pos moves from 2 to 3; otherwise an empty line would
        // follow "a".
        if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return lines;
}

} // namespace tavolin
