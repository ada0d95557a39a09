#pragma once

#include "editor/cell.h"

#include <vector>

namespace tavolin {

// Positions and sizes in twips (1440 per inch; 15 per pixel at 96 dpi),
// measured in the window's client area.
struct RectF {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    bool operator==(const RectF&) const = default;
};

inline constexpr float kCellTwips = 315;
inline constexpr float kOutputBoxGap = 240; // right margin added to the window's width

// Where the cell boxes, the output box and the window stand.
struct GridLayout {
    std::vector<RectF> cells; // one per cell, in reading order
    RectF outputBox;
    float windowWidth = 0; // outer width of the window

    // As the window is designed, before the first arrangement: 12 columns of
    // 120 boxes 360 twips apart, the output box 4335 wide.
    static GridLayout design();

    // Columns for a size request: 15 for 1, 12 for any other value.
    static int columnsFor(int n) { return n == 1 ? 15 : 12; }
    // The designed size for a size request: 15 by 8 for 1, 12 by 10 for any other.
    static GridSize sizeFor(int n) { return n == 1 ? kWideSize : kDesignedSize; }

    // Re-lays out the boxes for a size request, cell 0 staying where it is:
    // each box follows the one before it, rows of `columnsFor(n)`, touching;
    // then the output box's and the window's width follow.
    void arrange(int n) { arrange(sizeFor(n)); }
    // The same for a grid of any size: `size.cellCount()` boxes in rows of
    // `size.columns`.
    void arrange(GridSize size);

    bool operator==(const GridLayout&) const = default;
};

} // namespace tavolin
