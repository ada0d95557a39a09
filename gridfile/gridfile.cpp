#include "gridfile/gridfile.h"

#include "gridfile/grid_format.h"
#include "files/file_service.h"

namespace tavolin {

bool SaveFile(const Editor& editor, const std::string& path, WarningBox& warnings)
{
    Status status = unsavableCell(editor.state());
    if (!failed(status))
        status = writeFileAtomically(path, writeGridFile(editor.state()));
    if (failed(status)) {
        warnings.show(failureOf(status), literals::kSaveFile);
        return false;
    }
    return true;
}

bool LoadFile(Editor& editor, const std::string& path, WarningBox& warnings)
{
    const Result<std::string> bytes = readTextFile(path, kMaxAnyGridFileBytes);
    if (failed(bytes)) {
        warnings.show(failureOf(bytes), literals::kLoadFile);
        return false;
    }
    const auto content = readGridFile(std::get<std::string>(bytes));
    if (failed(content)) {
        warnings.show(failureOf(content), literals::kLoadFile);
        return false;
    }
    const GridFileContent& grid = std::get<GridFileContent>(content);
    if (grid.size)
        editor.applyGridFile(grid.codes, *grid.size);
    else
        editor.applyGridFile(grid.codes, grid.sizeMode.value_or(0));
    return true;
}

} // namespace tavolin
