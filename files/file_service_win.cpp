// The file service on Windows: reads, writes, streams and devices, the same
// contract as the POSIX files', with wide-character paths converted from
// UTF-8 (folders and moves: folders_win.cpp).
#include "files/file_service.h"

#include "files/read_within.h"
#include "files/windows_files.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <optional>

namespace tavolin {

namespace windows_files {

std::wstring widen(const std::string& path)
{
    if (path.empty() || path.size() > INT_MAX || path.find('\0') != std::string::npos)
        return {};
    const int size = static_cast<int>(path.size());
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), n);

    const DWORD need = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (need == 0)
        return {};
    std::wstring full(need, L'\0');
    const DWORD got = ::GetFullPathNameW(wide.c_str(), need, full.data(), nullptr);
    if (got == 0 || got >= need)
        return {};
    full.resize(got);
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) // already long, or a device
        return full;
    if (full.starts_with(L"\\\\")) // \\server\share\...
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

bool isFolder(const std::wstring& path)
{
    const DWORD attributes = sys.GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

Failure failureFor(DWORD err, const std::wstring& path)
{
    if (err == ERROR_ACCESS_DENIED && isFolder(path))
        return Failure::of(kErrPathFileAccess);
    return Failure::of(errorNumberForWindowsError(err));
}

bool makeFolder(const std::wstring& folder)
{
    if (sys.CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS)
        return true;
    const size_t separator = folder.find_last_of(L"\\/");
    if (::GetLastError() != ERROR_PATH_NOT_FOUND || separator == std::wstring::npos || separator == 0)
        return false;
    return makeFolder(folder.substr(0, separator)) &&
           (sys.CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
}

} // namespace windows_files

using namespace windows_files;

namespace {

// ReadFile and WriteFile take at most a DWORD; stay well below it.
constexpr size_t kChunk = size_t{1} << 30;

bool writeAll(HANDLE h, std::string_view bytes, DWORD& err)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!sys.WriteFile(h, bytes.data(), static_cast<DWORD>(std::min(bytes.size(), kChunk)), &written, nullptr)) {
            err = ::GetLastError();
            return false;
        }
        if (written == 0) {
            err = ERROR_DISK_FULL;
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// Where the file at `path` really is: a symbolic link is followed to its
// target. Returns false with `err` set when the target cannot be reached.
bool finalPath(std::wstring& path, DWORD& err)
{
    Handle h{sys.CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    if (!h.ok()) {
        err = ::GetLastError();
        return false;
    }
    std::wstring final(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(h.h, final.data(), static_cast<DWORD>(final.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) {
            err = ::GetLastError();
            return false;
        }
        if (n < final.size()) {
            final.resize(n);
            break;
        }
        final.resize(n);
    }
    path = final;
    return true;
}

// Up to this size the old bytes of a file written in place are kept in
// memory to write back after a failed write.
constexpr long long kMaxRestoreBytes = 64 * 1024 * 1024;

bool setEnd(HANDLE h, long long size)
{
    LARGE_INTEGER at{};
    at.QuadPart = size;
    return sys.SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && sys.SetEndOfFile(h);
}

Result<std::string> readOpenFile(HANDLE h, size_t expected, size_t maxBytes, const std::wstring& path)
{
    return readWithin(expected, maxBytes, [&](char* buffer, size_t room) -> Result<size_t> {
        DWORD n = 0;
        if (sys.ReadFile(h, buffer, static_cast<DWORD>(std::min(room, kChunk)), &n, nullptr))
            return size_t{n};
        const DWORD err = ::GetLastError();
        if (err == ERROR_HANDLE_EOF)
            return size_t{0};
        return failureFor(err, path);
    });
}

bool rewind(HANDLE h)
{
    LARGE_INTEGER zero{};
    return sys.SetFilePointerEx(h, zero, nullptr, FILE_BEGIN);
}

// Where the copies of files written in place are kept: the state folder, in
// the wide form it is made in.
std::wstring copyFolder()
{
    const std::string folder = stateFolder();
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, folder.data(), static_cast<int>(folder.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(std::max(n, 0)), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, folder.data(), static_cast<int>(folder.size()), wide.data(), n);
    return wide;
}

// The start of the temporary file's name beside `name`: "." + name + the
// marker ".tavolin-tmp.", the name cut short so that a long one cannot make
// the temporary one too long; the process's number, a count and ".tmp"
// follow. The clean-up of leftovers removes only names with the marker.
std::wstring temporaryPrefix(const std::wstring& name)
{
    std::wstring cut = name.substr(0, 64);
    if (!cut.empty() && cut.back() >= 0xD800 && cut.back() <= 0xDBFF) // half a surrogate pair
        cut.pop_back();
    return L"." + cut + L".tavolin-tmp.";
}

// Keeps a copy of a file's old bytes, named for the file's full path with
// each separator and ":" as "%" (its end, where the whole would be too long)
// and a number; gives the copy's path.
void removeLeftovers(const std::wstring& folder, const std::wstring& prefix);

Result<std::wstring> keepCopy(const std::wstring& target, std::string_view oldBytes)
{
    const std::wstring folder = copyFolder();
    if (folder.empty())
        return Failure::of(kErrPathNotFound);
    if (!makeFolder(folder))
        return failureFor(::GetLastError(), folder);
    std::wstring name = target.starts_with(L"\\\\?\\") ? target.substr(4) : target;
    for (wchar_t& c : name)
        if (c == L'\\' || c == L'/' || c == L':')
            c = L'%';
    if (name.size() > 100) // within MAX_PATH with the folder
        name = name.substr(name.size() - 100);
    // Written under a temporary name, and given its own only once it is
    // whole and flushed, so that a copy under its name always holds the old
    // bytes.
    removeLeftovers(folder + L"\\", temporaryPrefix(name)); // of a copy stopped partway
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring tail = std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
        const std::wstring copy = folder + L"\\" + name + L"." + tail;
        const std::wstring temp = folder + L"\\" + temporaryPrefix(name) + tail + L".tmp";
        Handle f{sys.CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (!f.ok()) {
            const DWORD err = ::GetLastError();
            if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS)
                continue;
            return failureFor(err, temp);
        }
        DWORD err = 0;
        bool ok = writeAll(f.h, oldBytes, err);
        if (ok && !sys.FlushFileBuffers(f.h))
            ok = false, err = ::GetLastError();
        if (!sys.CloseHandle(f.release()) && ok)
            ok = false, err = ::GetLastError();
        if (ok && !sys.MoveFileExW(temp.c_str(), copy.c_str(), MOVEFILE_WRITE_THROUGH))
            ok = false, err = ::GetLastError();
        if (!ok) {
            sys.DeleteFileW(temp.c_str());
            return failureFor(err, copy);
        }
        return copy;
    }
    return Failure::of(kErrPathFileAccess);
}

// Overwrites the file open for writing at `h` with `bytes`, keeping the file
// itself: its other hard links, attributes, permissions and place. Where the
// old bytes can be read they are first kept as a copy (see copyFolder),
// removed once the new bytes are flushed, so that a crash partway leaves the
// old grid recoverable. Room for the new length is taken before the first
// byte is overwritten, so that a full disk fails with the file as it was;
// should a write fail after that, the old bytes are written back. A file
// whose old bytes cannot be read is written only into room it has.
Status writeInPlace(HANDLE h, const std::wstring& target, std::string_view bytes)
{
    LARGE_INTEGER oldSize{};
    if (!sys.GetFileSizeEx(h, &oldSize))
        return failureFor(::GetLastError(), target);
    std::optional<std::string> previous;
    if (oldSize.QuadPart <= kMaxRestoreBytes) {
        // A file the process may not read has no old bytes to keep.
        Handle r{sys.CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (!r.ok() && ::GetLastError() != ERROR_ACCESS_DENIED)
            return failureFor(::GetLastError(), target);
        if (r.ok()) {
            Result<std::string> read = readOpenFile(r.h, static_cast<size_t>(oldSize.QuadPart),
                                                    static_cast<size_t>(kMaxRestoreBytes), target);
            if (failed(read))
                return failureOf(read);
            previous = std::move(std::get<std::string>(read));
        }
    }
    std::wstring copy;
    if (previous) {
        Result<std::wstring> kept = keepCopy(target, *previous);
        if (failed(kept))
            return failureOf(kept);
        copy = std::get<std::wstring>(kept);
    }
    auto drop = [&] {
        if (!copy.empty())
            (void)sys.DeleteFileW(copy.c_str());
        copy.clear();
    };

    const long long newSize = static_cast<long long>(bytes.size());
    if (newSize > oldSize.QuadPart) {
        FILE_ALLOCATION_INFO room{};
        room.AllocationSize.QuadPart = newSize;
        if (!sys.SetFileInformationByHandle(h, FileAllocationInfo, &room, sizeof room)) {
            const DWORD err = ::GetLastError();
            // A file system (or Wine) that cannot reserve room is let be,
            // where the old bytes can be written back.
            if (err != ERROR_INVALID_PARAMETER && err != ERROR_NOT_SUPPORTED && err != ERROR_INVALID_FUNCTION &&
                err != ERROR_CALL_NOT_IMPLEMENTED) {
                drop();
                return failureFor(err, target);
            }
            if (!previous)
                return Failure::of(kErrPermissionDenied);
        }
    }
    DWORD err = 0;
    bool written = rewind(h) ? writeAll(h, bytes, err) : (err = ::GetLastError(), false);
    if (written && !setEnd(h, newSize))
        written = false, err = ::GetLastError();
    if (written && !sys.FlushFileBuffers(h))
        written = false, err = ::GetLastError();
    if (written) {
        drop();
        return Done{};
    }
    // The old bytes back; the copy stays unless they are back for certain.
    DWORD ignored = 0;
    if (previous && rewind(h) && writeAll(h, *previous, ignored) && setEnd(h, oldSize.QuadPart) &&
        sys.FlushFileBuffers(h))
        drop();
    return failureFor(err, target);
}

// Removes the temporary files that an earlier save of the same file left
// when it was stopped before its rename. One that a running save holds open
// cannot be removed (it is opened without sharing) and stays.
void removeLeftovers(const std::wstring& folder, const std::wstring& prefix)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((folder + prefix + L"*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring_view n = found.cFileName;
        if (n.size() <= prefix.size() + 4 || !n.starts_with(prefix) || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        const std::wstring_view middle = n.substr(prefix.size(), n.size() - prefix.size() - 4);
        if (std::all_of(middle.begin(), middle.end(), [](wchar_t c) { return (c >= L'0' && c <= L'9') || c == L'-'; }))
            (void)sys.DeleteFileW((folder + std::wstring(n)).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

// A new temporary file in `folder` (which ends in a separator, or is empty
// for the current folder) whose name starts with `prefix`.
HANDLE createTemporary(const std::wstring& folder, const std::wstring& prefix, std::wstring& temp, DWORD& err)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + prefix + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(counter++) +
               L".tmp";
        const HANDLE h =
            sys.CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return h;
        err = ::GetLastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS)
            return INVALID_HANDLE_VALUE;
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

Result<std::string> readTextFile(const std::string& path, size_t maxBytes)
{
    const std::wstring wide = widen(path);
    if (wide.empty())
        return Failure::of(kErrFileNotFound);
    // Others may go on reading and writing it; a file someone holds without
    // sharing is refused.
    Handle f{sys.CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (!f.ok())
        return failureFor(::GetLastError(), wide);
    if (::GetFileType(f.h) != FILE_TYPE_DISK) // a device or a pipe
        return Failure::of(kErrPathFileAccess);
    LARGE_INTEGER size{};
    if (!sys.GetFileSizeEx(f.h, &size))
        return failureFor(::GetLastError(), wide);
    if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > maxBytes)
        return fileTooLarge(maxBytes);
    return readOpenFile(f.h, static_cast<size_t>(size.QuadPart), maxBytes, wide);
}

std::variant<int, NotRegular, Failure> openRegularFile(const std::string& path)
{
    const std::wstring wide = widen(path);
    if (wide.empty())
        return Failure::of(kErrFileNotFound);
    if (isFolder(wide))
        return NotRegular::Folder;
    // Opening a pipe never waits here: a busy or missing one fails at once.
    Handle f{sys.CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (!f.ok())
        return failureFor(::GetLastError(), wide);
    if (::GetFileType(f.h) != FILE_TYPE_DISK) // a device or a pipe
        return NotRegular::Special;
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(f.h), _O_RDONLY | _O_BINARY);
    if (fd < 0)
        return Failure::of(kErrPathFileAccess);
    f.release(); // the descriptor owns the handle now
    return fd;
}

void closeFile(int descriptor)
{
    ::_close(descriptor);
}

Status writeFileAtomically(const std::string& path, std::string_view bytes)
{
    std::wstring target = widen(path);
    if (target.empty())
        return Failure::of(kErrPathNotFound);

    const DWORD attributes = sys.GetFileAttributesW(target.c_str());
    bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists) {
        const DWORD err = ::GetLastError();
        if (err != ERROR_FILE_NOT_FOUND)
            return failureFor(err, target);
    }
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Failure::of(kErrPathFileAccess);
    if (DWORD err = 0; exists && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !finalPath(target, err))
        return failureFor(err, target);

    // An existing file is opened for writing first: one that may not be
    // written (read-only, its permissions, or held open by someone without
    // sharing) is refused as an open for output would refuse it, whatever the
    // folder allows; and the same handle writes in place where a replacement
    // would not do.
    Handle existing{INVALID_HANDLE_VALUE};
    // In place, closing the handle is part of the write: it may report what
    // the file system could not keep.
    auto inPlace = [&]() -> Status {
        Status written = writeInPlace(existing.h, target, bytes);
        if (!sys.CloseHandle(existing.release()) && !failed(written))
            return failureFor(::GetLastError(), target);
        return written;
    };
    if (exists) {
        // A read-only file is the user's wish not to change it.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            return Failure::of(kErrPermissionDenied);
        existing.h = sys.CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (!existing.ok())
            return failureFor(::GetLastError(), target);
        BY_HANDLE_FILE_INFORMATION info{};
        if (!sys.GetFileInformationByHandle(existing.h, &info))
            return failureFor(::GetLastError(), target);
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || ::GetFileType(existing.h) != FILE_TYPE_DISK)
            return Failure::of(kErrPathFileAccess);
        if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            return Failure::of(kErrPermissionDenied);
        // A file with other hard links stays the one file they all name.
        if (info.nNumberOfLinks > 1)
            return inPlace();
    }

    const size_t separator = target.find_last_of(L"\\/:");
    const std::wstring folder = separator == std::wstring::npos ? std::wstring() : target.substr(0, separator + 1);
    const std::wstring prefix = temporaryPrefix(target.substr(separator == std::wstring::npos ? 0 : separator + 1));
    removeLeftovers(folder, prefix);
    std::wstring temp;
    DWORD err = 0;
    Handle f{createTemporary(folder, prefix, temp, err)};
    if (!f.ok()) {
        // A folder that cannot be written still lets an existing file be rewritten.
        if (exists && err == ERROR_ACCESS_DENIED)
            return inPlace();
        return failureFor(err, target);
    }

    auto fail = [&](DWORD error) -> Status {
        if (f.ok())
            sys.CloseHandle(f.release());
        sys.DeleteFileW(temp.c_str());
        return failureFor(error, target);
    };
    if (!writeAll(f.h, bytes, err))
        return fail(err);
    if (!sys.FlushFileBuffers(f.h))
        return fail(::GetLastError());
    if (!sys.CloseHandle(f.release()))
        return fail(::GetLastError());

    // ReplaceFileW keeps the old file's attributes and permissions.
    if (existing.ok())
        sys.CloseHandle(existing.release());
    bool moved = false;
    if (exists) {
        moved = sys.ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                               nullptr);
        if (!moved && ::GetLastError() == ERROR_FILE_NOT_FOUND)
            exists = false; // removed meanwhile: the file is new after all
    }
    if (!exists)
        moved = sys.MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!moved)
        return fail(::GetLastError());
    return Done{};
}

namespace {

std::optional<FileIdentity> identityOf(HANDLE h)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (h == INVALID_HANDLE_VALUE || h == nullptr || ::GetFileType(h) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

} // namespace

std::optional<FileIdentity> regularFileIdentity(const std::string& path)
{
    const std::wstring wide = widen(path);
    if (wide.empty() || wide.starts_with(L"\\\\.\\"))
        return std::nullopt;
    Handle f{sys.CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    return f.ok() ? identityOf(f.h) : std::nullopt;
}

std::optional<FileIdentity> standardStreamIdentity(int stream)
{
    if (stream != 0 && stream != 1)
        return std::nullopt;
    return identityOf(::GetStdHandle(stream == 0 ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE));
}

Status writeToDescriptor(int fd, std::string_view bytes)
{
    DWORD err = 0;
    if (!writeAll(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), bytes, err))
        return Failure::of(errorNumberForWindowsError(err));
    return Done{};
}

Status writeOutputFile(const std::string& path, std::string_view bytes)
{
    // A device such as NUL or CON is written directly; files are replaced.
    const std::wstring wide = widen(path);
    if (!wide.empty() && wide.starts_with(L"\\\\.\\")) {
        Handle f{sys.CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
        if (!f.ok())
            return failureFor(::GetLastError(), wide);
        DWORD err = 0;
        if (!writeAll(f.h, bytes, err))
            return failureFor(err, wide);
        return Done{};
    }
    return writeFileAtomically(path, bytes);
}

} // namespace tavolin
