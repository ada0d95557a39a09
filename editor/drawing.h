#pragma once

#include "editor/cell.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tavolin {

class Editor;

// The drawing tools of grid painters, over a grid of `size.columns` by
// `size.rows` cells. Cells are named by index in reading order. The shapes
// are pure; the operations at the end paint them through the editor, each as
// one edit with one text rebuild. A size that is no grid's gives no cells.

// The rows of 120 cells at a width (12 or 15; any width that divides 120).
inline int rowsFor(int columns)
{
    return kCellCount / columns;
}

// The cells of the straight line from cell `from` to cell `to`, both ends
// included: one cell in each column (a flat line) or each row (a steep one),
// the one nearest the line between the two cells' centres, as painters draw
// a line with no gaps. A cell outside the grid gives no cells.
CellSet lineCells(int from, int to, GridSize size);

// The outline of the rectangle whose opposite corners are cells `corner`
// and `opposite`: its first and last rows and columns. A rectangle one cell
// high or wide is that row or column.
CellSet rectangleCells(int corner, int opposite, GridSize size);

// The cells reached from `start` through edge neighbours (left, right, up,
// down; no wrapping across row ends) that hold exactly the code `start`
// holds, `start` included. A blank region is a region like any other.
CellSet regionCells(const Cells& cells, int start, GridSize size);

// The cell across the grid's vertical centre line from `cell`: same row,
// column counted from the other side. At an odd width the middle column is
// its own mirror.
int mirrorCell(int cell, GridSize size);
// `cells` together with their mirror images.
CellSet withMirror(const CellSet& cells, GridSize size);

// How what is painted is repeated across the grid: not at all, mirrored
// across the vertical centre line (the mirror above), across the horizontal
// one, across both (four images), across the main diagonal, turned half
// round the centre, or turned a quarter at a time (four images). The
// diagonal and the quarter turn map a grid onto itself only when it is
// square: on any other grid they paint what is painted alone.
enum class Symmetry { Off, LeftRight, TopBottom, FourWays, Diagonal, HalfTurn, QuarterTurn };
inline constexpr Symmetry kSymmetries[] = {Symmetry::Off,      Symmetry::LeftRight, Symmetry::TopBottom,
                                           Symmetry::FourWays, Symmetry::Diagonal,  Symmetry::HalfTurn,
                                           Symmetry::QuarterTurn};

// As the menu shows it ("Off", "Left and right", "Top and bottom", "Four
// ways", "Diagonal", "Half turn", "Quarter turn").
std::string_view symmetryName(Symmetry s);
// As it is kept in the settings ("off", "left-right", "top-bottom",
// "four-ways", "diagonal", "half-turn", "quarter-turn"), and back; nullopt
// for any other word.
std::string_view symmetryKey(Symmetry s);
std::optional<Symmetry> symmetryFromKey(std::string_view key);
// Whether `s` maps a grid of `size` onto itself (everything but the diagonal
// and the quarter turn does on any grid).
bool symmetryFits(Symmetry s, GridSize size);

// Cell `cell` and its images under `s`, each once, `cell` first. A cell
// outside the grid, or a symmetry that does not fit, gives `cell` alone.
std::vector<int> symmetryImages(int cell, GridSize size, Symmetry s);
// `cells` together with all their images.
CellSet withSymmetry(const CellSet& cells, GridSize size, Symmetry s);

// The commands that move the whole picture. A shift moves every cell one
// place; the cells pushed out at one side come in at the other.
enum class Rearrangement { FlipLeftRight, FlipTopBottom, ShiftLeft, ShiftRight, ShiftUp, ShiftDown };

// The name of the command, as the menu shows it ("Flip left to right", ...).
std::string_view rearrangementName(Rearrangement r);

// For each cell, the cell whose content it takes.
std::vector<int> rearrangementSources(Rearrangement r, GridSize size);

// The operations, at the editor's current width. `symmetry` also paints the
// images of what is painted (see withSymmetry). Cells outside the grid
// paint nothing.

// One cell, or the run of a stroke from the cell the pointer was over last
// to the one it is over now (the line between them, so that a fast pointer
// leaves no gaps).
void paintLine(Editor& editor, int from, int to, Symmetry symmetry, std::string_view label = "paint");
// The outline of a rectangle.
void paintRectangle(Editor& editor, int corner, int opposite, Symmetry symmetry);
// The region of `cell` (see regionCells) takes the current code and picture.
void fillRegion(Editor& editor, int cell, Symmetry symmetry);
// Flips or shifts the whole grid.
void rearrange(Editor& editor, Rearrangement r);

} // namespace tavolin
