#pragma once

// What the window tells those who cannot see it or do not know it yet: the
// accessible names of the picture boxes, and the tooltips of the grid boxes
// and the buttons, with the keys and gestures that reach each feature.

#include "editor/editor.h"

#include <QString>

#include <string>

namespace tavolin {

class frmMAIN;

QString describeCode(const Palette& palette, const std::string& code); // "(Y) thumbs up", "blank"
// The palette boxes' names and tooltips, and the buttons' tooltips.
void describeControls(frmMAIN& form);
void describeCells(frmMAIN& form, const CellSet& cells);
void describeCurrent(frmMAIN& form);

} // namespace tavolin
