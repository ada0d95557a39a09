// The file service's folders on Windows: making a folder and those above
// it, the regular files a folder holds, a file's time, removing a file and
// moving one aside without replacing another; the same contract as
// folders.cpp, with wide-character paths converted from UTF-8.
#include "files/file_service.h"

#include "files/windows_files.h"

#include <climits>

namespace tavolin {

using namespace windows_files;

namespace {

// The UTF-8 form of a name the system gave; empty when it has none (half a
// surrogate pair).
std::string narrow(std::wstring_view wide)
{
    if (wide.empty() || wide.size() > INT_MAX)
        return {};
    const int size = static_cast<int>(wide.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string bytes(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, bytes.data(), n, nullptr, nullptr);
    return bytes;
}

} // namespace

Status makeFolders(const std::string& folder)
{
    const std::wstring wide = widen(folder);
    if (wide.empty())
        return Failure::of(kErrPathNotFound);
    if (!makeFolder(wide))
        return failureFor(::GetLastError(), wide);
    // A file of that name is no folder.
    const DWORD attributes = sys.GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return failureFor(::GetLastError(), wide);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Failure::of(kErrPathNotFound);
    return Done{};
}

Result<std::vector<std::string>> regularFilesIn(const std::string& folder, std::string_view start,
                                                std::string_view end)
{
    const std::wstring wide = widen(folder);
    if (wide.empty())
        return Failure::of(kErrPathNotFound);
    // Every name, matched here: a pattern would match the short 8.3 names too.
    WIN32_FIND_DATAW found{};
    const HANDLE search = sys.FindFirstFileW((wide + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD err = ::GetLastError();
        if (err == ERROR_FILE_NOT_FOUND) // nothing at all, not even "."
            return std::vector<std::string>();
        return failureFor(err, wide);
    }
    struct Closer {
        HANDLE h;
        ~Closer() { (void)sys.FindClose(h); }
    } closer{search};
    std::vector<std::string> names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        std::string name = narrow(found.cFileName);
        if (name.size() >= start.size() + end.size() && name.starts_with(start) && name.ends_with(end))
            names.push_back(std::move(name));
    } while (sys.FindNextFileW(search, &found));
    if (const DWORD err = ::GetLastError(); err != ERROR_NO_MORE_FILES)
        return failureFor(err, wide);
    return names;
}

Result<std::chrono::system_clock::time_point> modificationTime(const std::string& path)
{
    const std::wstring wide = widen(path);
    if (wide.empty())
        return Failure::of(kErrFileNotFound);
    // Opened for no access, a link followed, only to ask of it.
    Handle f{sys.CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)};
    if (!f.ok())
        return failureFor(::GetLastError(), wide);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!sys.GetFileInformationByHandle(f.h, &info))
        return failureFor(::GetLastError(), wide);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return Failure::of(kErrPathFileAccess);
    // 100-nanosecond steps since 1601; 1970 is 11644473600 seconds later.
    using namespace std::chrono;
    const long long steps =
        static_cast<long long>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                               info.ftLastWriteTime.dwLowDateTime);
    const auto since1970 = duration<long long, std::ratio<1, 10'000'000>>(steps) - seconds(11'644'473'600LL);
    return system_clock::time_point(duration_cast<system_clock::duration>(since1970));
}

Status removeFile(const std::string& path)
{
    const std::wstring wide = widen(path);
    if (wide.empty())
        return Failure::of(kErrFileNotFound);
    if (!sys.DeleteFileW(wide.c_str())) {
        const DWORD err = ::GetLastError();
        if (err != ERROR_FILE_NOT_FOUND)
            return failureFor(err, wide);
    }
    return Done{};
}

Status moveWithoutReplacing(const std::string& from, const std::string& to)
{
    const std::wstring source = widen(from);
    const std::wstring target = widen(to);
    if (source.empty() || target.empty())
        return Failure::of(kErrFileNotFound);
    // Without MOVEFILE_REPLACE_EXISTING: a name that is taken is refused.
    if (!sys.MoveFileExW(source.c_str(), target.c_str(), 0))
        return failureFor(::GetLastError(), source);
    return Done{};
}

} // namespace tavolin
