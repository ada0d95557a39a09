#pragma once

namespace tavolin {

class frmMAIN;

// The keys the two text boxes take for themselves while they have the focus,
// though the window's shortcuts catch them first: undo and redo (their own
// undo, not the grid's) and paste. Each says whether a text box took it.
bool textBoxUndo(frmMAIN& form, bool redo);
bool textBoxPaste(frmMAIN& form);

} // namespace tavolin
