/*
 * Replaces the global systemCalls table with lambdas that number each Win32 call, fail or stop at
 * the planned one, and otherwise pass it to the saved `real` table. Most calls after CreateFileW
 * bring only a handle, so `writing` ties each writing handle to a normalised path, and the rest of
 * the ledger is mostly keyed by that path. beforeChange() and moved() record a fault when old
 * bytes are changed without a flushed copy or a file is renamed unflushed. notDurable() reports
 * the first fault, then looks up the file; folder entries are not followed here. The constructor
 * resets this file-level state, so one double is used at a time.
 */
#include "faulty_calls.h"

#include "files/system_calls.h"

#include <map>
#include <set>

namespace tavolin::test {

namespace {

// Set only while a double is installed; step() and the lambdas dereference it unchecked.
FaultPlan* plan = nullptr;
// Also used by contentOf(), so the ledger's own reads are neither counted nor failed.
SystemCalls real;

// The ledger: handles open for writing, by the file they write, and files
// whose flush or close failed (a power cut could lose their bytes).
std::map<HANDLE, std::wstring> writing;
// A later successful flush does not take a file out. An entry follows its file through a rename,
// and goes when another file replaces it.
std::set<std::wstring> damaged;
// A handle leaves at its first change or at its close, so its file's old bytes are checked at most
// once through it.
std::set<HANDLE> existing;          // handles that write a file made before the run
// Starts as true, since a new empty file has no bytes to flush; a write makes it false and a
// successful flush true again.
std::map<std::wstring, bool> made;  // files made during the run: flushed since written?
std::set<std::wstring> unflushed;  // files written since their last flush
std::vector<std::string> faults;

// Counts the call. True when it is to fail (the error set); ends the process
// when it is to stop there.
bool step(const char* name)
{
    // Taken before the name is added, so calls are numbered from 0.
    const long n = static_cast<long>(plan->calls.size());
    plan->calls.emplace_back(name);
    if (n == plan->pauseAt && plan->pause)
        plan->pause();
    // TerminateProcess runs no destructors or exit handlers, so what the save had open or half
    // done stays as a crash would leave it.
    if (n == plan->stopAt)
        ::TerminateProcess(::GetCurrentProcess(), kStopped);
    if (n == plan->failAt) {
        // The name is stored before the error is set, because the assignment may allocate and
        // disturb the last error.
        plan->failed = name;
        ::SetLastError(static_cast<DWORD>(plan->error));
        return true;
    }
    return false;
}

// Brings different spellings of a path to one key: "\\?\C:/Dir/A.tvl" becomes "c:\dir\a.tvl".
// Without this a file opened under one spelling would be missed when asked for under another.
std::wstring key(std::wstring path)
{
    if (path.starts_with(L"\\\\?\\"))
        path = path.substr(4);
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
        // Windows by default matches file names without regard to case.
        c = static_cast<wchar_t>(::towlower(c));
    }
    return path;
}

std::string contentOf(const std::wstring& path)
{
    // Sharing read, write and delete lets this open succeed beside a handle that is still writing
    // the file, as far as that handle shares reading.
    const HANDLE h = real.CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // An empty string would pass for the content of an empty file, so a file that cannot be opened
    // gives a marker.
    if (h == INVALID_HANDLE_VALUE)
        return "\x01unreadable";
    std::string bytes;
    char buffer[65536];
    // ReadFile reports the end of a file as success with 0 bytes: 70000 bytes come as 65536, then
    // 4464, then 0, which ends the loop.
    for (DWORD n = 0; real.ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0;)
        bytes.append(buffer, n);
    real.CloseHandle(h);
    return bytes;
}

// Before the first change to a file made before the run: a flushed copy of
// its old bytes must be there, or a crash could lose them.
void beforeChange(HANDLE h)
{
    // erase() gives 0 for a handle that was checked before, that writes a file made during the
    // run, or that was not opened for writing; none of these has old bytes left to check.
    if (!existing.erase(h))
        return;
    // The entry is there, because CreateFileW fills `existing` and `writing` together.
    const std::string old = contentOf(writing[h]);
    // The copy is known by its content, not its name, so it may be kept under any path. Files with
    // unflushed bytes are not even read.
    for (const auto& [path, flushed] : made)
        if (flushed && contentOf(path) == old)
            return;
    faults.push_back("bytes were overwritten with no flushed copy of the old ones");
}

// The ledger is keyed by path, so a rename has to carry the file's entries over by hand. Call it
// only after the real call succeeded.
void moved(LPCWSTR from, LPCWSTR to)
{
    if (unflushed.erase(key(from))) {
        faults.push_back("renamed before its bytes were flushed");
        unflushed.insert(key(to));
    }
    // The target takes over the state of the file that moved in: its damage if it had any, else
    // the damage noted for the replaced file is dropped.
    if (damaged.erase(key(from)))
        damaged.insert(key(to));
    else
        damaged.erase(key(to));
    if (const auto m = made.find(key(from)); m != made.end()) {
        // Copied out first, as erasing the entry invalidates `m`.
        const bool flushed = m->second;
        made.erase(m);
        made[key(to)] = flushed;
    }
}

// A failing lambda returns what its Win32 call returns on failure: FALSE, INVALID_HANDLE_VALUE or
// INVALID_FILE_ATTRIBUTES. The caller then finds the planned code through GetLastError.
SystemCalls faulty()
{
    return {
        .CreateFileW = [](LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD how,
                          DWORD flags, HANDLE templ) -> HANDLE {
            if (step("CreateFileW"))
                return INVALID_HANDLE_VALUE;
            const HANDLE h = real.CreateFileW(path, access, share, security, how, flags, templ);
            // Handles opened without GENERIC_WRITE are not tracked, so the lookups in `writing`
            // further down pass them by.
            if (h != INVALID_HANDLE_VALUE && (access & GENERIC_WRITE)) {
                writing[h] = key(path);
                // CREATE_NEW succeeds only where no file was, which proves the file is the run's
                // own. A file opened for writing in another way is taken to have old bytes.
                if (how == CREATE_NEW)
                    made[key(path)] = true;
                else
                    existing.insert(h);
            }
            return h;
        },
        .ReadFile = [](HANDLE h, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED o) -> BOOL {
            return step("ReadFile") ? FALSE : real.ReadFile(h, buffer, size, read, o);
        },
        .WriteFile = [](HANDLE h, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED o) -> BOOL {
            if (step("WriteFile"))
                return FALSE;
            // Must precede the real write, since it reads the old bytes from the file.
            beforeChange(h);
            if (writing.contains(h)) {
                // Marked before the write is tried, so one that fails partway counts as unflushed
                // too.
                unflushed.insert(writing[h]);
                if (made.contains(writing[h]))
                    made[writing[h]] = false;
            }
            return real.WriteFile(h, buffer, size, written, o);
        },
        .FlushFileBuffers = [](HANDLE h) -> BOOL {
            if (step("FlushFileBuffers")) {
                // The file also stays in `unflushed` if it was there, as nothing shows that its
                // bytes arrived.
                if (writing.contains(h))
                    damaged.insert(writing[h]);
                return FALSE;
            }
            const BOOL ok = real.FlushFileBuffers(h);
            if (ok && writing.contains(h)) {
                unflushed.erase(writing[h]);
                if (made.contains(writing[h]))
                    made[writing[h]] = true;
            }
            return ok;
        },
        .SetFilePointerEx = [](HANDLE h, LARGE_INTEGER at, PLARGE_INTEGER now, DWORD how) -> BOOL {
            return step("SetFilePointerEx") ? FALSE : real.SetFilePointerEx(h, at, now, how);
        },
        .SetEndOfFile = [](HANDLE h) -> BOOL {
            if (step("SetEndOfFile"))
                return FALSE;
            // Moving the end of the file can discard old bytes, so it needs the same copy as a
            // write.
            beforeChange(h);
            if (writing.contains(h))
                unflushed.insert(writing[h]);
            return real.SetEndOfFile(h);
        },
        .SetFileInformationByHandle = [](HANDLE h, FILE_INFO_BY_HANDLE_CLASS c, LPVOID info, DWORD size) -> BOOL {
            if (step("SetFileInformationByHandle"))
                return FALSE;
            // Whatever class `c` names, the call counts as a change to the file.
            beforeChange(h);
            return real.SetFileInformationByHandle(h, c, info, size);
        },
        .GetFileSizeEx = [](HANDLE h, PLARGE_INTEGER size) -> BOOL {
            return step("GetFileSizeEx") ? FALSE : real.GetFileSizeEx(h, size);
        },
        .GetFileInformationByHandle = [](HANDLE h, LPBY_HANDLE_FILE_INFORMATION info) -> BOOL {
            return step("GetFileInformationByHandle") ? FALSE : real.GetFileInformationByHandle(h, info);
        },
        .GetFileAttributesW = [](LPCWSTR path) -> DWORD {
            return step("GetFileAttributesW") ? INVALID_FILE_ATTRIBUTES : real.GetFileAttributesW(path);
        },
        .CloseHandle = [](HANDLE h) -> BOOL {
            // The handle is forgotten before it is closed, because Windows may give the same value
            // to the next file opened.
            existing.erase(h);
            const auto w = writing.find(h);
            const std::wstring file = w == writing.end() ? std::wstring() : w->second;
            if (w != writing.end())
                writing.erase(w);
            if (step("CloseHandle")) {
                real.CloseHandle(h); // closed all the same; what it wrote may be lost
                // Empty for a handle that was not opened for writing, whose failed close loses no
                // bytes.
                if (!file.empty())
                    damaged.insert(file);
                ::SetLastError(static_cast<DWORD>(plan->error));
                return FALSE;
            }
            return real.CloseHandle(h);
        },
        .ReplaceFileW = [](LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID exclude,
                           LPVOID reserved) -> BOOL {
            if (step("ReplaceFileW"))
                return FALSE;
            const BOOL ok = real.ReplaceFileW(replaced, replacement, backup, flags, exclude, reserved);
            // The replacement takes over the replaced file's name, so the two go to moved() in the
            // reverse of ReplaceFileW's order.
            if (ok)
                moved(replacement, replaced);
            return ok;
        },
        .MoveFileExW = [](LPCWSTR from, LPCWSTR to, DWORD flags) -> BOOL {
            if (step("MoveFileExW"))
                return FALSE;
            const BOOL ok = real.MoveFileExW(from, to, flags);
            if (ok)
                moved(from, to);
            return ok;
        },
        .DeleteFileW = [](LPCWSTR path) -> BOOL { return step("DeleteFileW") ? FALSE : real.DeleteFileW(path); },
        .CreateDirectoryW = [](LPCWSTR path, LPSECURITY_ATTRIBUTES security) -> BOOL {
            return step("CreateDirectoryW") ? FALSE : real.CreateDirectoryW(path, security);
        },
        .FindFirstFileW = [](LPCWSTR pattern, LPWIN32_FIND_DATAW found) -> HANDLE {
            return step("FindFirstFileW") ? INVALID_HANDLE_VALUE : real.FindFirstFileW(pattern, found);
        },
        .FindNextFileW = [](HANDLE search, LPWIN32_FIND_DATAW found) -> BOOL {
            return step("FindNextFileW") ? FALSE : real.FindNextFileW(search, found);
        },
        .FindClose = [](HANDLE search) -> BOOL {
            // Closed all the same, as CloseHandle closes.
            const bool fails = step("FindClose");
            const BOOL ok = real.FindClose(search);
            // Set again, since the real FindClose may have changed the last error after step() set
            // it.
            if (fails)
                ::SetLastError(static_cast<DWORD>(plan->error));
            return fails ? FALSE : ok;
        },
    };
}

} // namespace

// Keeps a pointer to `p`, which must outlive the double. The lambdas go in last, once the ledger
// is empty and `real` is there for them to call.
FaultyCalls::FaultyCalls(FaultPlan& p)
{
    plan = &p;
    real = realSystemCalls();
    writing.clear();
    damaged.clear();
    existing.clear();
    made.clear();
    unflushed.clear();
    faults.clear();
    systemCalls = faulty();
}

// Takes the lambdas out of the table before clearing the plan they depend on. The ledger is left
// for the next constructor to empty.
FaultyCalls::~FaultyCalls()
{
    systemCalls = realSystemCalls();
    plan = nullptr;
}

std::string FaultyCalls::notDurable(const std::string& path) const
{
    if (!faults.empty())
        return faults.front();
    // The first conversion only measures: given an explicit size, it returns the count of wide
    // characters without a terminator, which is the length `wide` needs.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), n);
    wchar_t full[MAX_PATH * 4];
    // The ledger's keys come from the paths the calls were given, so the path is made absolute
    // before key() to match a file opened by its full path.
    const DWORD got = ::GetFullPathNameW(wide.c_str(), MAX_PATH * 4, full, nullptr);
    // Damage is asked about first: a file whose flush failed is usually still unflushed, and the
    // failure is the reason worth telling.
    if (got > 0 && damaged.contains(key(std::wstring(full, got))))
        return "a flush or close of its bytes failed";
    if (got > 0 && unflushed.contains(key(std::wstring(full, got))))
        return "its bytes were not flushed";
    return {};
}

// The names label a failing run in the test's trace; the codes return to DWORD in step() when they
// become the last error.
std::vector<ChosenError> chosenErrors()
{
    return {{"ERROR_IO_DEVICE", ERROR_IO_DEVICE},
            {"ERROR_DISK_FULL", ERROR_DISK_FULL},
            {"ERROR_DISK_QUOTA_EXCEEDED", ERROR_DISK_QUOTA_EXCEEDED},
            {"ERROR_FILE_TOO_LARGE", ERROR_FILE_TOO_LARGE},
            {"ERROR_ACCESS_DENIED", ERROR_ACCESS_DENIED}};
}

} // namespace tavolin::test
