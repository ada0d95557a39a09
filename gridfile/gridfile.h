#pragma once

#include "base/failure.h"
#include "editor/editor.h"
#include "gridfile/grid_format.h"

#include <string>

namespace tavolin {

// Saves the grid to `path` as `type`, creating the file or replacing it
// atomically. A grid that would not load back the same (as Brennick, a cell
// holding "0" or "1") is refused before anything is written. A failure
// leaves any earlier file at that path as it was.
Status saveGridFile(const Editor& editor, const std::string& path, GridFileType type = GridFileType::Brennick);

// Loads the grid file at `path` into the editor: the whole file is read and
// checked first, then applied in one edit (size, codes, pictures from codes,
// output text). A file without a size line is laid out at 12 columns; a
// "CxR" file changes the grid's size as Editor::setGridSize does. Cells past
// the file's last code keep theirs. A failure changes nothing.
Status loadGridFile(Editor& editor, const std::string& path);

} // namespace tavolin
