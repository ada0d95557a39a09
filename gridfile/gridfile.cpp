#include "gridfile/gridfile.h"

#include "gridfile/grid_format.h"
#include "gridfile/textfile.h"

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
    auto bytes = readTextFile(path, kMaxGridFileBytes);
    if (const Failure* f = std::get_if<Failure>(&bytes)) {
        warnings.show(*f, literals::kLoadFile);
        return false;
    }
    auto content = readGridFile(std::get<std::string>(bytes));
    if (const Failure* f = std::get_if<Failure>(&content)) {
        warnings.show(*f, literals::kLoadFile);
        return false;
    }
    const GridFileContent& grid = std::get<GridFileContent>(content);
    editor.applyGridFile(grid.codes, grid.sizeMode.value_or(0));
    return true;
}

} // namespace tavolin
