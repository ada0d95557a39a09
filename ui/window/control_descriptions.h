#pragma once

// What the window tells those who cannot see it or do not know it yet: the
// accessible names of the picture boxes, and the tooltips of the grid cells
// and the buttons, with the keys and gestures that reach each feature.

#include "editor/editor.h"

#include <QString>

#include <string>

namespace tavolin {

class frmMAIN;

QString describeCode(const Palette& palette, const std::string& code); // "(Y) thumbs up", "blank"
// The palette boxes' names and tooltips, and the buttons' tooltips.
void describeControls(frmMAIN& form);
// A grid cell's tooltip: what it holds, then the keys and gestures on it.
QString gridCellToolTip(const Palette& palette, const std::string& code);
void describeCurrent(frmMAIN& form);

} // namespace tavolin
