#pragma once

#include "base/failure.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavolin {

// The file service: this one interface, with one implementation per
// platform, chosen by the build: for POSIX posix_files.cpp (reads, opening),
// atomic_replace.cpp and write_in_place.cpp (writes), temporary_files.cpp,
// streams_and_descriptors.cpp and folders.cpp (folders, moves, removal), over
// the system-call table of system_calls.h; for Windows file_service_win.cpp
// and folders_win.cpp over system_calls_win.cpp.
// Paths are UTF-8. Nothing else in the core calls the operating system's
// file functions.

// Reads a whole regular file. Files larger than `maxBytes` are refused before
// anything is read. Failures carry the run-time numbering (53 File not found,
// 76 Path not found, 75 Path/File access error, 70 Permission denied, ...).
Result<std::string> readTextFile(const std::string& path, size_t maxBytes);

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

// Readies the process for the file service, once at the program's start,
// before any thread: a file-size limit (ulimit -f) then makes a write fail
// with 61 Disk full, nothing lost, rather than kill the process. (POSIX:
// SIGXFSZ is ignored unless the program handles it; nothing on Windows.)
void prepareProcessForFiles();

// The user's state folder, where the program keeps files of its own (the
// grid being composed, the copies of files written in place):
// $XDG_STATE_HOME/tavolin, or ~/.local/state/tavolin where XDG_STATE_HOME is
// unset or not an absolute path; on Windows %LOCALAPPDATA%\tavolin. A path
// as this service takes paths (UTF-8 on Windows); empty when no variable
// gives an absolute one. It is not made here.
std::string stateFolder();

// The program's own files in a folder (the state folder's kept grids): each
// of these is one small step, and none ever replaces a file.

// Makes the folder `folder` and those above it that are missing (POSIX:
// closed to other users, each made durable in its parent). Done when it is
// a folder now; a file of that name is 76 Path not found.
Status makeFolders(const std::string& folder);

// The names of the regular files in `folder` (links followed: a link to a
// regular file is one) whose names start with `start` and end with `end`,
// in no order; a name gone while the folder is read is left out.
Result<std::vector<std::string>> regularFilesIn(const std::string& folder, std::string_view start,
                                                std::string_view end);

// When the regular file at `path` (links followed) was last written.
Result<std::chrono::system_clock::time_point> modificationTime(const std::string& path);

// Removes the file at `path` (a link itself, never what it points to): only
// ever one the program made. Done too when there was none.
Status removeFile(const std::string& path);

// Gives the file at `from` the name `to` in the same folder, never replacing
// a file that has it, however lately made: where `to` is taken it is
// refused with 58 File already exists and nothing changes. (Linux: renameat2
// without replacing, or where the file system cannot, a second name made
// and the first taken away; Windows: MoveFileExW without replacing.)
Status moveWithoutReplacing(const std::string& from, const std::string& to);

// Replaces the file at `path` with `bytes` (a grid file, a picture) so that
// a failure never leaves it half written: the bytes go to a hidden temporary
// file in the same folder (its name always within the name limit), which is
// renamed over the target only after every byte was written and synced, and
// the folder is synced after the rename. On any failure no temporary file
// stays and the old file is as it was.
//
// A temporary file that an earlier save of the same file left when it was
// stopped before its rename (".NAME.tavolin-tmp.XXXXXX"; on Windows
// ".NAME.tavolin-tmp.PID-N.tmp") is removed first: only such names, never a
// file of another name. A temporary file is locked while its save runs, and
// one that another save's clean-up took before the lock is made anew.
//
// An existing file that the process may not write is refused (70 Permission
// denied), whatever its folder allows. An existing file is instead written in
// place, keeping it the same file, where it has other hard links, where its
// folder may not be written, or where its owner and group could not be kept
// by the new file. Room is taken first, so a full disk or a file-size limit
// leaves the old bytes; and the old bytes are first kept as a synced copy in
// the state folder (stateFolder()), removed once the new bytes are synced, so that a
// crash partway leaves the old grid recoverable (the copy stays after a
// crash, or when the old bytes could not be written back after a failure). A file whose old bytes cannot be read (or that is larger
// than 64 MiB) is written in place only where its room could be taken or it
// does not grow; else it is refused (70 Permission denied). A copy that
// cannot be kept fails the save with nothing changed, and says so (POSIX:
// "The copy of the old file could not be kept in FOLDER (why); NAME is
// unchanged"). The copy is written under a temporary name and named once
// whole and synced.
//
// A symbolic link is followed (the file it points to is replaced, the
// link stays); a replaced file keeps its permissions, and its owner and group
// where the process may set them; a new file gets the permissions new files
// get. After prepareProcessForFiles, a file-size limit gives 61 Disk full,
// never a killed process.
Status writeFileAtomically(const std::string& path, std::string_view bytes);

// Writes a command's output to `path`. A name of one of the descriptors the
// process was started with ("/dev/stdout", "/dev/stderr", "/dev/fd/N",
// "/proc/self/fd/N", however spelled, or a link to one), or of the very file
// such a descriptor has open (the same device and inode), is written through
// that descriptor from where it stands, as standard output is, so that a file
// the shell opened (even for appending) stays the same file; a descriptor the
// process opened itself is refused (76); a pipe or a device is written
// directly; a regular file, or a new one, is replaced as writeFileAtomically
// replaces it.
Status writeOutputFile(const std::string& path, std::string_view bytes);

// Which file a name or a standard stream is, to tell whether two of a
// command's files are one: its device and its number on it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file `path` names, links followed (a name of
// a descriptor, such as "/dev/stdin", names the file it has open); nothing
// when it names no regular file (none at all, a folder, a pipe, a device).
std::optional<FileIdentity> regularFileIdentity(const std::string& path);
// The same of the file standard input (0) or standard output (1) has open.
std::optional<FileIdentity> standardStreamIdentity(int stream);

// Writes all of `bytes` to the open descriptor `fd` from where it stands.
Status writeToDescriptor(int fd, std::string_view bytes);

#ifndef _WIN32
// Copies standard input, at most `limit` bytes of it, into a file in `folder`
// that has no name from the start (or whose name is taken away at once), so
// that nothing of it stays however the program ends: its open descriptor,
// to read through "/proc/self/fd/N" and close with closeFile; or the failure.
Result<int> copyStandardInput(const std::string& folder, std::int64_t limit);
#endif

// The failure number for an operating-system error code of a file operation.
int errorNumberForErrno(int err, bool creating);

#ifdef _WIN32
// The failure number for a Windows error code (GetLastError) of a file
// operation; access denied to a folder is told apart by the caller.
int errorNumberForWindowsError(unsigned long code);
#endif

} // namespace tavolin
