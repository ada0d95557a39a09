#pragma once

namespace tavolin {

class frmMAIN;

// The arrow keys: focus moves among the palette boxes by palette place and
// among the grid boxes by grid place, across from the palette's last column
// to the grid's first and back; it stops at the edges.
void movePaletteFocus(frmMAIN& form, int index, int dx, int dy);
void moveGridFocus(frmMAIN& form, int cell, int dx, int dy);

} // namespace tavolin
