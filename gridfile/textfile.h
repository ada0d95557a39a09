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

// What readTextFile gives for a file larger than `maxBytes`.
inline Failure fileTooLarge(size_t maxBytes)
{
    std::string limit = maxBytes % (1024 * 1024) == 0 ? std::to_string(maxBytes / (1024 * 1024)) + " MiB"
                                                      : std::to_string(maxBytes) + " bytes";
    return {kErrInvalidFileFormat, "File is larger than " + limit + " and cannot be a grid file"};
}

// What openRegularFile refuses without opening it for good.
enum class NotRegular { Folder, Special }; // Special: a named pipe, socket or device

// Opens a regular file for reading and gives its descriptor, which Qt's
// QFile::open(int) takes (with it the file is closed; otherwise closeFile
// closes it). Never waits: a named pipe with no writer, a socket or a device
// is refused at once, as is a folder.
std::variant<int, NotRegular, Failure> openRegularFile(const std::string& path);
void closeFile(int descriptor);

// Replaces the file at `path` with `bytes` (a grid file, a picture) so that
// a failure never leaves it half written: the bytes go to a hidden temporary
// file in the same folder (its name always within the name limit), which is
// renamed over the target only after every byte was written and synced, and
// the folder is synced after the rename. On any failure no temporary file
// stays and the old file is as it was.
//
// An existing file that the process may not write is refused (70 Permission
// denied), whatever its folder allows. An existing file is instead written in
// place, keeping it the same file, where it has other hard links, where its
// folder may not be written, or where its owner and group could not be kept
// by the new file; room is taken first, so a full disk still leaves the old
// bytes. A symbolic link is followed (the file it points to is replaced, the
// link stays); a replaced file keeps its permissions, and its owner and group
// where the process may set them. A file-size limit gives 61 Disk full, never
// a killed process.
Status writeFileAtomically(const std::string& path, std::string_view bytes);

// The failure number for an operating-system error code of a file operation.
int errorNumberForErrno(int err, bool creating);

#ifdef _WIN32
// The failure number for a Windows error code (GetLastError) of a file
// operation; access denied to a folder is told apart by the caller.
int errorNumberForWindowsError(unsigned long code);
#endif

} // namespace tavolin
