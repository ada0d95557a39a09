#pragma once

#include "base/failure.h"
#include "editor/editor.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavolin {

// Grid files of the designed sizes larger than this are refused; a real one
// is under 2 KiB. Pasted text is held to the same limit.
inline constexpr size_t kMaxGridFileBytes = 1024 * 1024;
// The longest file a grid of `size` can make, its code lines all at the
// longest code (never less than kMaxGridFileBytes).
size_t maxGridFileBytes(GridSize size);
// The longest file of any grid: what a reader reads before it knows the size.
inline constexpr size_t kMaxAnyGridFileBytes = 80u * 1024 * 1024;

// The two forms a grid is saved in.
enum class GridFileType {
    // The form every reader of grid files knows: at the designed sizes the
    // size line "0" or "1" and a blank cell written as ":)", which loads back
    // as a smile. A grid of any other size is written as BlanksKept writes it.
    Brennick,
    // Blank cells kept: a blank cell is an empty line, which loads back
    // blank. At the designed sizes the size line is "0" or "1" as above, so
    // that those readers read it too, unless a cell holds "0" or "1": then it
    // is "12x10" or "15x8", inside which "0" and "1" are plain codes.
    BlanksKept,
};

// The file type of BlanksKept as the save dialog and the help name it.
inline constexpr std::string_view kBlanksKeptTypeName = "Tavolin grid, blank cells kept";

// The bytes of a grid file for a grid: the size line, then the code of every
// cell in index order, a blank cell as `type` writes it; every line ends
// with CR LF. UTF-8, no byte-order mark. At the designed sizes the size line
// is "1" at 15 by 8 and "0" at 12 by 10 (but see BlanksKept); at any other
// size it is "CxR" ("30x30": columns, then rows).
std::string writeGridFile(const GridState& grid, GridFileType type = GridFileType::Brennick);

// Why the grid cannot be saved as `type` so that it loads back the same, if
// it cannot: as Brennick at a designed size, a cell holding "0" or "1", which
// the reader takes as a size line (the failure names its row and column and
// the file type that keeps it); or a code that breaks the code rule (which
// the editor never lets in).
Status unsavableCell(const GridState& grid, GridFileType type = GridFileType::Brennick);

// The failure of a cell that would load back as a size line, telling how to
// keep it: `keepIt` is the way the caller offers (the Save dialog's file
// type, or the command line's option); unsavableCell's own words name the
// file type.
Failure sizeLineFailure(const GridState& grid, int cell, std::string_view keepIt);

// The first cell that saving as `type` would load back as a size line, if any.
std::optional<int> sizeLineCell(const GridState& grid, GridFileType type);

// What a grid file says: the codes in order and either the size mode its
// last size line chose, if it has any, or the size its "CxR" line gives.
struct GridFileContent {
    std::vector<std::string> codes;
    std::optional<int> sizeMode;
    std::optional<GridSize> size;
};

// Reads the bytes of a grid file. A UTF-8 byte-order mark at the very start
// is skipped. A first line "CxR" (digits, "x" or "X", digits) gives the
// grid's size, each side 1 to kMaxGridSide; then every later line, "0" and
// "1" and the empty one included, is the next cell's code. Otherwise a line
// that is exactly "0" or "1" is a size line wherever it stands, and every
// other line, the empty one included, is the next cell's code. CR LF, LF and
// CR each end a line, and a last line without an end still counts. UTF-8 is
// read as such; other bytes are taken as Windows-1252. Fails with "Invalid
// file format" for NUL or other control bytes (not a text file), for a code
// line the code rule refuses (too long, other control characters), for a
// size outside 1..kMaxGridSide, and for more bytes than a grid of its size
// can make (see maxGridFileBytes; without a "CxR" line, the designed
// sizes'); "Subscript out of range" for more code lines than the size holds
// (a 121st without a "CxR" line).
std::variant<GridFileContent, Failure> readGridFile(std::string_view bytes);

// The size a "CxR" line gives, if the line is one (its sides may be out of
// range: see GridSize::valid).
std::optional<GridSize> sizeLine(std::string_view line);

// The text as UTF-8: returned unchanged when it is valid UTF-8, otherwise
// decoded byte by byte as Windows-1252.
std::string toUtf8(std::string_view bytes);

} // namespace tavolin
