#pragma once

// What a code is called to those who cannot see its picture or do not know
// it yet: the name a picture box or a grid cell gives it, and a grid cell's
// tooltip with the keys and gestures that reach the grid's features.

#include "editor/palette.h"

#include <QString>

#include <string>

namespace tavolin {

QString describeCode(const Palette& palette, const std::string& code); // "(Y) thumbs up", "blank"
// A grid cell's tooltip: what it holds, then the keys and gestures on it.
QString gridCellToolTip(const Palette& palette, const std::string& code);

} // namespace tavolin
