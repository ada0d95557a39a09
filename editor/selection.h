#pragma once

#include "editor/cell.h"
#include "editor/drawing.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavolin {

class Editor;
struct TextPicture;

// A rectangle of cells: its top-left column and row and its size.
struct CellRect {
    int column = 0, row = 0, columns = 0, rows = 0;

    bool empty() const { return columns <= 0 || rows <= 0; }
    bool contains(int c, int r) const { return c >= column && c < column + columns && r >= row && r < row + rows; }
    // The rectangle two cells of a grid span, corners included.
    static CellRect spanning(int cell, int other, GridSize size);
    // The whole grid.
    static CellRect all(GridSize size) { return {0, 0, size.columns, size.rows}; }
    // The part inside a grid of `size`.
    CellRect within(GridSize size) const;
    // Its cells in a grid of `size` (those inside it).
    CellSet cells(GridSize size) const;

    bool operator==(const CellRect&) const = default;
};

// Cells lifted out of a grid, or made to be put into one: `columns` by
// `rows` of them in reading order, each with its code and picture, blanks
// included. A cell that is not `present` is a hole: putting the block leaves
// the grid's cell under it as it is (the cells around a text's letters).
struct CellBlock {
    int columns = 0, rows = 0;
    Cells cells;
    std::vector<char> present; // 1 for a cell of the block, 0 for a hole

    bool empty() const { return columns <= 0 || rows <= 0; }
    const GridCell& at(int c, int r) const { return cells[static_cast<size_t>(r * columns + c)]; }
    bool has(int c, int r) const { return present[static_cast<size_t>(r * columns + c)] != 0; }
};

// The cells of `rect` (its part inside the grid), every one present.
CellBlock copyBlock(const Editor& editor, CellRect rect);
// The grid's size of `block`: a CxR line, then each cell's code on a line
// of its own, a blank cell (or a hole) as an empty line; CR LF ends every
// line. A grid file the grid-file reader reads back, blanks kept.
std::string blockFile(const CellBlock& block);
// A block of `codes` (a grid file's, as read): `size.columns` by
// `size.rows`, every cell present, pictures left for the editor to find.
CellBlock blockOfCodes(const std::vector<std::string>& codes, GridSize size);
// A text's picture as a block: each lit pixel the `code` with `picture`,
// each dark one `background` (its picture found as the editor finds one
// for a code) or, without one, a hole.
CellBlock textBlock(const TextPicture& text, const std::string& code, const Picture& picture,
                    const std::optional<std::string>& background);

// Every cell of `rect` becomes blank with no picture. One edit, `label`.
void clearCells(Editor& editor, CellRect rect, std::string_view label = "delete");
// `block` put with its top-left cell at (`column`, `row`), which may lie
// outside the grid: each present cell over the grid's cell under it (its
// code and picture; a blank too), those off the grid left out; with
// `symmetry`, the images of each too. Cells whose picture is none take the
// picture their code has (as after a load). One edit, `label`.
void putBlock(Editor& editor, const CellBlock& block, int column, int row, std::string_view label = "paste",
              Symmetry symmetry = Symmetry::Off);
// Where `rect` may move by (dx, dy) and stay whole inside the grid: the
// move cut short at the edges.
void keepInside(CellRect rect, GridSize size, int& dx, int& dy);
// Moves the cells of `rect` by (dx, dy), cut short at the grid's edges (see
// keepInside); the cells it leaves become blank. One edit. Returns where
// the rectangle lies now.
CellRect moveCells(Editor& editor, CellRect rect, int dx, int dy);
// A flip or a shift of the cells of `rect` only (rearrangementSources within
// it); the rest of the grid stays. One edit.
void rearrange(Editor& editor, Rearrangement r, CellRect rect);

} // namespace tavolin
