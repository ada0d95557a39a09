/*
 * Fills the table of Windows calls and defines its single global instance, which `sys` in
 * windows_files.h refers to.
 */
#include "files/system_calls.h"

namespace tavolin {

SystemCalls realSystemCalls()
{
    // Designated initializers must keep the order of the struct's members; a member left out would
    // be null and crash when called.
    return {
        .CreateFileW = ::CreateFileW,
        .ReadFile = ::ReadFile,
        .WriteFile = ::WriteFile,
        .FlushFileBuffers = ::FlushFileBuffers,
        .SetFilePointerEx = ::SetFilePointerEx,
        .SetEndOfFile = ::SetEndOfFile,
        .SetFileInformationByHandle = ::SetFileInformationByHandle,
        .GetFileSizeEx = ::GetFileSizeEx,
        .GetFileInformationByHandle = ::GetFileInformationByHandle,
        .GetFileAttributesW = ::GetFileAttributesW,
        .CloseHandle = ::CloseHandle,
        .ReplaceFileW = ::ReplaceFileW,
        .MoveFileExW = ::MoveFileExW,
        .DeleteFileW = ::DeleteFileW,
        .CreateDirectoryW = ::CreateDirectoryW,
        .FindFirstFileW = ::FindFirstFileW,
        .FindNextFileW = ::FindNextFileW,
        .FindClose = ::FindClose,
    };
}

// Being a copy, it can be changed entry by entry and restored by assigning realSystemCalls()
// again.
SystemCalls systemCalls = realSystemCalls();

} // namespace tavolin
