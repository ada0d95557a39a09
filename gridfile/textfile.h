#pragma once

#include "editor/failure.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tavolin {

// The text-file service: this one interface, with one implementation per
// platform (textfile.cpp for POSIX, textfile_win.cpp for Windows, chosen by
// the build). Paths are UTF-8. Nothing else in the core calls the operating
// system's file functions.

// Reads a whole regular file. Files larger than `maxBytes` are refused before
// anything is read. Failures carry the run-time numbering (53 File not found,
// 76 Path not found, 75 Path/File access error, 70 Permission denied, ...).
std::variant<std::string, Failure> readTextFile(const std::string& path, size_t maxBytes);

// Replaces the file at `path` with `bytes` (a grid file, a picture) atomically: the bytes go to a
// temporary file in the same folder, which is renamed over the target only
// after every byte was written and synced. On any failure the temporary file
// is removed and the old file stays as it was. A symbolic link is followed
// (the file it points to is replaced, the link stays); an existing file keeps
// its permissions. Returns the failure, if any.
std::optional<Failure> writeFileAtomically(const std::string& path, std::string_view bytes);

// The failure number for an operating-system error code of a file operation.
int errorNumberForErrno(int err, bool creating);

#ifdef _WIN32
// The failure number for a Windows error code (GetLastError) of a file
// operation; access denied to a folder is told apart by the caller.
int errorNumberForWindowsError(unsigned long code);
#endif

} // namespace tavolin
