#include "editor/output_text.h"

#include "editor/palette.h"

namespace tavolin {

std::string buildOutputText(const Cells& cells, int sizeMode)
{
    std::string text;
    text.reserve(kCellCount * 4 + 20);
    for (int i = 0; i < kCellCount; ++i) {
        const std::string& code = cells[static_cast<size_t>(i)].code;
        text += code.empty() ? kBlankCellCode : std::string_view(code);
        const int columns = sizeMode != 0 ? 15 : 12;
        if ((i + 1) % columns == 0)
            text += "\r\n";
    }
    return text;
}

} // namespace tavolin
