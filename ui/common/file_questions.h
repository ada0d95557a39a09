#pragma once

// What every file dialog of the window asks and answers: the question put
// to CDLG, the file chosen, the folder a dialog starts in, and a file's name
// as the window's words give it.

#include "dialogs/cdlg.h"

#include <QString>

#include <cstdint>
#include <string>

namespace tavolin {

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

// The name of the file at `path` (as the system names it), without its
// folder, as the window's words name it.
QString fileNameOf(const std::string& path);

} // namespace tavolin
