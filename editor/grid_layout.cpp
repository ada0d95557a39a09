/*
 * Computes where the boxes stand: design gives the starting layout, and arrange re-flows the boxes
 * for another grid size, taking position and box size from cell 0.
 */
#include "editor/grid_layout.h"

namespace tavolin {

GridLayout GridLayout::design()
{
    GridLayout g;
    g.cells.resize(kCellCount);
    // Cell 13 is column 1 of row 1: left 3120 + 360 = 3480, top 120 + 360 = 480.
    for (int i = 0; i < kCellCount; ++i) {
        g.cells[static_cast<size_t>(i)] = {3120.0f + 360.0f * static_cast<float>(i % 12),
                                           120.0f + 360.0f * static_cast<float>(i / 12), kCellTwips,
                                           kCellTwips};
    }
    g.outputBox = {3120, 3360, 4335, 2175};
    g.windowWidth = 7695; // the designed client width 7575 plus the frame
    return g;
}

void GridLayout::arrange(GridSize size)
{
    const int columns = size.columns;
    // A copy, because the resize may move the boxes.
    const RectF first = cells.empty() ? RectF{3120.0f, 120.0f, kCellTwips, kCellTwips} : cells[0];
    cells.resize(static_cast<size_t>(size.cellCount()));
    for (int i = 1; i < size.cellCount(); ++i) {
        const RectF& prev = cells[static_cast<size_t>(i - 1)];
        RectF& box = cells[static_cast<size_t>(i)];
        if (i % columns != 0)
            box = {prev.left + first.width, prev.top, first.width, first.height};
        else
            box = {first.left, prev.top + first.height, first.width, first.height};
    }
    // With 12 boxes of 315 from 3120, the output box is 3780 wide and the window 3120 + 3780 + 240
    // = 7140.
    outputBox.width = first.width * static_cast<float>(columns);
    windowWidth = outputBox.left + outputBox.width + kOutputBoxGap;
}

} // namespace tavolin
