#pragma once

#include "editor/cell.h"

#include <string>

namespace tavolin {

// The text a user pastes into a chat: every cell's code in index order, a
// blank cell as ":)", CR LF after every row of `size.columns` cells. Built
// from scratch on every call.
std::string buildOutputText(const Cells& cells, GridSize size);
// The same at a designed size: rows of 15 (size mode not 0) or 12 (size mode 0).
std::string buildOutputText(const Cells& cells, int sizeMode);

} // namespace tavolin
