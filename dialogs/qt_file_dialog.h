#pragma once

#include "dialogs/cdlg.h"

namespace tavolin {

// The file dialogs of this platform: Qt's own QFileDialog (never a native
// one, so it behaves alike everywhere), modal over the owner window.
// Expresses a request as: title, file types (the chosen one first; "*.*"
// lists every file, with a dot in its name or not), start folder, must-exist
// for OFN_FILEMUSTEXIST, an overwrite question for OFN_OVERWRITEPROMPT, the
// default suffix (which an open dialog adds only to the name of a file that
// does not exist), a read-only box in an open dialog unless OFN_HIDEREADONLY
// (ticked for OFN_READONLY, its state returned in that bit), one file. After
// a confirmed dialog the process's current directory moves to the chosen
// file's folder unless OFN_NOCHANGEDIR is set, so the next dialog starts
// there.
class QtFileDialogBackend : public FileDialogBackend {
public:
    FileDialogReply run(const FileDialogRequest& request) override;
};

} // namespace tavolin
