// Feeds any bytes to the grid-file reader and applies what it accepts to a
// real editor, as loading a file does.
#include "editor/editor.h"
#include "fuzz_support.h"
#include "gridfile/grid_format.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tavolin::fuzz::NoWarnings warnings;
    tavolin::Editor editor(tavolin::fuzz::palette(), warnings);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto result = tavolin::readGridFile(bytes);
    if (auto* content = std::get_if<tavolin::GridFileContent>(&result)) {
        // A "CxR" file holds at most its size's codes; any other at most 120.
        const size_t most = content->size ? size_t(content->size->cellCount()) : 120;
        if (content->codes.size() > most || (content->size && content->sizeMode))
            std::abort();
        if (content->size)
            editor.applyGridFile(content->codes, *content->size);
        else
            editor.applyGridFile(content->codes, content->sizeMode.value_or(0));
        // What was read must write back and read again to the same grid: in
        // either file type, blanks as ":)" only in the Brennick form at the
        // designed sizes (which refuses a "0" or "1" cell there).
        const tavolin::GridState& grid = editor.state();
        for (const auto type : {tavolin::GridFileType::Brennick, tavolin::GridFileType::BlanksKept}) {
            const bool smiles = type == tavolin::GridFileType::Brennick && grid.designedSize();
            if (failed(tavolin::unsavableCell(grid, type))) {
                if (type == tavolin::GridFileType::BlanksKept)
                    std::abort();
                continue;
            }
            auto again = tavolin::readGridFile(tavolin::writeGridFile(grid, type));
            auto* back = std::get_if<tavolin::GridFileContent>(&again);
            if (!back || back->codes.size() != grid.cells.size())
                std::abort();
            if (back->size.value_or(tavolin::GridLayout::sizeFor(back->sizeMode.value_or(0))) != grid.size)
                std::abort();
            for (size_t i = 0; i < grid.cells.size(); ++i)
                if (back->codes[i] != (grid.cells[i].code.empty() && smiles ? ":)" : grid.cells[i].code))
                    std::abort();
        }
    }
    return 0;
}
