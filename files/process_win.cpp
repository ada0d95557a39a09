// The process on Windows: the system's error codes as the failure numbers,
// the preparation for files (none), and the state folder under LOCALAPPDATA.
#include "files/file_service.h"

#include "files/system_calls.h"

#include <string>

namespace tavolin {

// Many codes share one number, so the exact cause cannot be read back from the result. A code
// without a case, 0 included, becomes kErrIoError, so call this only after a failure.
int errorNumberForWindowsError(unsigned long code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND: return kErrFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_CANT_RESOLVE_FILENAME: return kErrPathNotFound;
    // A file that another process holds open or has locked counts as permission denied, as do the
    // codes ReplaceFileW gives when it cannot swap the files.
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_DELETE_PENDING:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: return kErrPermissionDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_QUOTA_EXCEEDED:
    case ERROR_FILE_TOO_LARGE: return kErrDiskFull;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return kErrFileAlreadyExists;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return kErrOutOfMemory;
    default: return kErrIoError;
    }
}

void prepareProcessForFiles() {}

std::string stateFolder()
{
    wchar_t base[MAX_PATH];
    const DWORD n = ::GetEnvironmentVariableW(L"LOCALAPPDATA", base, MAX_PATH);
    // On success n leaves out the closing NUL; for a buffer too small it is the size needed, NUL
    // included. So 259 characters still fit, and 0 means unset or empty.
    if (n == 0 || n >= MAX_PATH)
        return {};
    // Absolute only: on a drive (C:\Users\...) or a share (\\server\share\...).
    const bool drive = n >= 3 && ((base[0] >= L'A' && base[0] <= L'Z') || (base[0] >= L'a' && base[0] <= L'z')) &&
                       base[1] == L':' && (base[2] == L'\\' || base[2] == L'/');
    // Two leading separators are needed: "\data" and "C:data" pass neither test, since both depend
    // on a current drive or folder.
    const bool share = n >= 3 && (base[0] == L'\\' || base[0] == L'/') && (base[1] == L'\\' || base[1] == L'/');
    if (!drive && !share)
        return {};
    // This call only measures. Passing n keeps the NUL out of the count, and an unpaired surrogate
    // gives 0 instead of a replacement character.
    const int size = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, base, static_cast<int>(n), nullptr, 0,
                                           nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string folder(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, base, static_cast<int>(n), folder.data(), size, nullptr,
                          nullptr);
    return folder + "\\tavolin";
}

} // namespace tavolin
