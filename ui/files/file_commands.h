#pragma once

#include "dialogs/cdlg.h"
#include "base/failure.h"
#include "editor/editor.h"
#include "session/session.h"
#include "ui/common/file_questions.h"

#include <QString>

namespace tavolin {

// The system's file-type list and default extension for grid files.
inline constexpr const char* kGridFileFilter = "Brennick Files (*.tvl)|*.tvl|All Files (*.*)|*.*";
inline constexpr const char* kGridFileExtension = "tvl";
// The Save dialog's list at 12 by 10 and 15 by 8, where a grid can be saved
// either way: the Brennick form (blank cells as ":)"), or with its blank
// cells kept (GridFileType::BlanksKept, kBlanksKeptTypeName).
inline constexpr const char* kDesignedSaveFilter =
    "Brennick Files (*.tvl)|*.tvl|Tavolin grid, blank cells kept (*.tvl)|*.tvl|All Files (*.*)|*.*";
// The file type last chosen there is kept as settings::kSaveType
// (ui/state/settings_table.h).

// The Load command: asks for a grid file in the "Load Macro" open dialog,
// starting in the current directory, and loads the chosen one. A cancelled
// dialog changes nothing. Failures of the dialog step are passed over; those
// of loading show in the warning box. True when a file was loaded.
// `chosen`, when given, gets the file's name.
bool LoadCommand(Session& session, FileDialogBackend& dialogs, OwnerWindow owner, std::string* chosen = nullptr);

// The Save command: asks for a file name in the "Save Macro" save dialog
// (which asks before replacing a file) and saves the grid there. True when
// it was saved (the name chosen, or "", in `chosen`). At the designed sizes
// the dialog offers both file types (kDesignedSaveFilter), starting with the
// one last chosen (kept between sessions; the Brennick form until one is),
// or with blank cells kept when a cell holds "0" or "1", which the Brennick
// form cannot hold; "All Files" saves as the dialog started. At any other
// size there is one form.
bool SaveCommand(Session& session, FileDialogBackend& dialogs, OwnerWindow owner, std::string* chosen = nullptr);

} // namespace tavolin
