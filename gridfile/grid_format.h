#pragma once

#include "base/failure.h"
#include "editor/editor.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavolin {

// Grid files larger than this are refused unread; a real one is under 2 KiB.
inline constexpr size_t kMaxGridFileBytes = 1024 * 1024;

// The bytes of a grid file for a grid: the size line ("1" if the size mode is
// not 0, else "0"), then the code of every cell in index order with a blank
// cell as ":)"; every line ends with CR LF. UTF-8, no byte-order mark.
std::string writeGridFile(const GridState& grid);

// Why the grid cannot be saved so that it loads back the same, if it cannot:
// a cell holding "0" or "1", which the reader takes as a size line (the
// failure names its row and column), or a code that breaks the code rule
// (which the editor never lets in).
Status unsavableCell(const GridState& grid);

// What a grid file says: the codes in order (at most 120) and the size mode
// its last size line chose, if it has any.
struct GridFileContent {
    std::vector<std::string> codes;
    std::optional<int> sizeMode;
};

// Reads the bytes of a grid file. A UTF-8 byte-order mark at the very start
// is skipped. A line that is exactly "0" or "1" is a size
// line wherever it stands; every other line, the empty one included, is the
// next cell's code. CR LF, LF and CR each end a line, and a last line without
// an end still counts. UTF-8 is read as such; other bytes are taken as
// Windows-1252. Fails with "Invalid file format" for NUL or other control
// bytes (not a text file) or for a code line the code rule refuses (too long,
// other control characters), "Subscript out of range" for a 121st code line.
std::variant<GridFileContent, Failure> readGridFile(std::string_view bytes);

// The text as UTF-8: returned unchanged when it is valid UTF-8, otherwise
// decoded byte by byte as Windows-1252.
std::string toUtf8(std::string_view bytes);

} // namespace tavolin
