// What the parts of the Windows file service share: the handle owner, UTF-8
// paths in their wide form, a Windows error told as a failure, and making
// folders. Private to files/.
#pragma once

#include "base/failure.h"
#include "files/system_calls.h"

#include <string>

namespace tavolin::windows_files {

inline SystemCalls& sys = systemCalls;

// Closes a handle when it goes out of scope.
struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    Handle(HANDLE handle) : h(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle()
    {
        if (ok())
            sys.CloseHandle(h);
    }
    bool ok() const { return h != INVALID_HANDLE_VALUE; }
    HANDLE release()
    {
        HANDLE r = h;
        h = INVALID_HANDLE_VALUE;
        return r;
    }
};

// The wide-character form of a UTF-8 path, made absolute and given the
// "\\?\" prefix, so that paths longer than MAX_PATH work too. Empty when the
// path is not valid UTF-8 or holds a NUL, since no file can have such a name.
std::wstring widen(const std::string& path);

bool isFolder(const std::wstring& path);

// The failure for error `err` of an operation on `path`. Windows denies access
// to a folder opened as a file; that is a Path/File access error, as on POSIX.
Failure failureFor(DWORD err, const std::wstring& path);

// Makes `folder` and, where missing, the folders above it.
bool makeFolder(const std::wstring& folder);

} // namespace tavolin::windows_files
