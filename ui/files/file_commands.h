#pragma once

#include "dialogs/cdlg.h"
#include "base/failure.h"
#include "editor/editor.h"
#include "session/session.h"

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
// The setting that keeps the file type last chosen in the Save dialog.
inline constexpr const char* kSaveTypeSetting = "files/saveType";

// The process's current directory, where the file dialogs start.
std::string currentDirectory();

// The start folder of a dialog that keeps its own for the session (the
// picture dialogs): the current directory until the user confirms a file,
// then that file's folder. Such a dialog passes OFN_NOCHANGEDIR, so that the
// process's current directory, where Load and Save start, stays where it is.
class SessionFolder {
public:
    std::string startFolder() const { return m_folder.empty() ? currentDirectory() : m_folder; }
    void remember(const std::string& chosenFile);

private:
    std::string m_folder;
};

// What a file command asks its dialog for.
struct FileQuestion {
    bool save = false;
    std::string title{};
    std::string filter{}; // "Name|pattern|Name|pattern"
    std::string extension{};
    std::string startFolder{};
    // OFN_NOCHANGEDIR: the process's current directory, where Load and Save
    // start, stays where it is.
    bool keepCurrentDirectory = false;
    bool hideReadOnly = false; // open dialogs only
    std::int32_t filterIndex = 1; // the file type chosen at start
};

// The file the user chose and the file type it was chosen under; an empty
// name when the dialog was cancelled or could not be shown at all (a file
// command passes such a failure over and does nothing).
struct FileAnswer {
    std::string name;
    std::int32_t filterIndex = 1;
};

// Asks for a file through CDLG: the one way every file command does.
FileAnswer askForFile(FileDialogBackend& dialogs, OwnerWindow owner, const FileQuestion& question);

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

// The name of the file at `path` (as the system names it), without its
// folder, as the window's words name it.
QString fileNameOf(const std::string& path);

} // namespace tavolin
