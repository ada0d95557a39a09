/*
 * Saves and loads an editor's grid by joining the format code to the file code, passing on the
 * first failure of any step.
 */
#include "gridfile/gridfile.h"

#include "gridfile/grid_format.h"
#include "files/file_service.h"

namespace tavolin {

Status saveGridFile(const Editor& editor, const std::string& path, GridFileType type)
{
    if (Status status = unsavableCell(editor.state(), type); failed(status))
        return status;
    return writeFileAtomically(path, writeGridFile(editor.state(), type));
}

Status loadGridFile(Editor& editor, const std::string& path)
{
    // The widest limit, as the size is still unknown; readGridFile then applies the one for the
    // size it finds.
    const Result<std::string> bytes = readTextFile(path, kMaxAnyGridFileBytes);
    if (failed(bytes))
        return failureOf(bytes);
    const auto content = readGridFile(std::get<std::string>(bytes));
    if (failed(content))
        return failureOf(content);
    const GridFileContent& grid = std::get<GridFileContent>(content);
    // At most one of size and sizeMode is set; with neither, mode 0 applies, as for a "0" line.
    if (grid.size)
        editor.applyGridFile(grid.codes, *grid.size);
    else
        editor.applyGridFile(grid.codes, grid.sizeMode.value_or(0));
    return Done{};
}

} // namespace tavolin
