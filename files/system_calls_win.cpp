/*
 * Points the Windows table straight at the Win32 functions; each call gives a new table, from
 * which changed entries can be restored.
 */
#include "files/system_calls.h"

namespace tavolin {

SystemCalls realSystemCalls()
{
    // Designated initializers must follow the struct's declaration order; an entry left out would
    // be a null pointer.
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
    };
}

SystemCalls systemCalls = realSystemCalls();

} // namespace tavolin
