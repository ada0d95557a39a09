#pragma once

// What the window tells those who cannot see it or do not know it yet: the
// accessible names of the picture boxes, and the tooltips of the buttons,
// with the keys and gestures that reach each feature (a grid cell's are
// ui/common/code_descriptions.h's).

#include "ui/common/code_descriptions.h"

namespace tavolin {

class frmMAIN;

// The palette boxes' names and tooltips, and the buttons' tooltips.
void describeControls(frmMAIN& form);
void describeCurrent(frmMAIN& form);

} // namespace tavolin
