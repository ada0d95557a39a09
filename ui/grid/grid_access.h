#pragma once

// What screen readers see of the grid: a table with one child per cell, in
// reading order, each a table cell named by its row, column and what it
// holds, its tooltip as the description, the palette entry it holds as its
// value, and a press action that paints it. The cells' elements are made
// when first asked for and kept, so that each keeps its identity while its
// cell exists.

class QAccessibleInterface;

namespace tavolin {

class GridWidget;

// Makes the grid's view known to Qt's accessibility (once; each grid calls it).
void installGridAccess();
// The element of `cell` of `grid`; null off the grid.
QAccessibleInterface* gridCellAccess(GridWidget* grid, int cell);
// The elements of the cells from `count` on are gone (the grid became smaller).
void forgetGridCells(GridWidget* grid, int count);

} // namespace tavolin
