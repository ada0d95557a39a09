#pragma once

#include "editor/picture.h"

#include <array>
#include <bitset>
#include <string>

namespace tavolin {

inline constexpr int kCellCount = 120;

// One grid slot. Code and picture are separate fields: a typed code keeps the
// picture of the last palette pick, and only FillPicsFromTags derives one from
// the other. The cell is blank when its code is "", whatever its picture.
struct GridCell {
    std::string code;
    Picture picture;

    bool operator==(const GridCell&) const = default;
};

using Cells = std::array<GridCell, kCellCount>;
using CellSet = std::bitset<kCellCount>;

} // namespace tavolin
