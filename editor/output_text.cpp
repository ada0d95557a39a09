#include "editor/output_text.h"

#include "editor/grid_layout.h"
#include "editor/palette.h"

namespace tavolin {

std::string buildOutputText(const Cells& cells, GridSize size)
{
    std::string text;
    text.reserve(cells.size() * 4 + static_cast<size_t>(size.rows) * 2);
    const size_t columns = static_cast<size_t>(size.columns > 0 ? size.columns : 1);
    for (size_t i = 0; i < cells.size(); ++i) {
        const std::string& code = cells[i].code;
        text += code.empty() ? kBlankCellCode : std::string_view(code);
        if ((i + 1) % columns == 0)
            text += "\r\n";
    }
    return text;
}

std::string buildOutputText(const Cells& cells, int sizeMode)
{
    return buildOutputText(cells, GridLayout::sizeFor(sizeMode != 0 ? 1 : 0));
}

} // namespace tavolin
