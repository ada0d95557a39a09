#include "files/file_service.h"

#include "files/posix_files.h"
#include "files/read_within.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <random>

namespace tavolin {

int errorNumberForErrno(int err, bool creating)
{
    switch (err) {
    case ENOENT: return creating ? kErrPathNotFound : kErrFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kErrPathNotFound;
    case EISDIR: return kErrPathFileAccess;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return kErrPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrDiskFull;
    case ENOMEM: return kErrOutOfMemory;
    case EEXIST: return kErrFileAlreadyExists;
    default: return kErrIoError;
    }
}

std::string stateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/tavolin";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/state/tavolin";
    return {};
}

void prepareProcessForFiles()
{
    // A file-size limit (ulimit -f) sends SIGXFSZ to a process that writes
    // past it, and that signal kills by default. Ignored, the write fails with
    // EFBIG instead, which is reported as a full disk with nothing lost. A
    // handler that the program installed is left alone.
    struct sigaction now {};
    if (::sigaction(SIGXFSZ, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) || now.sa_handler != SIG_DFL)
        return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

namespace posix_files {

Failure failureFromErrno(int err, bool creating)
{
    return Failure::of(errorNumberForErrno(err, creating));
}

Fd openFile(const std::string& path, int flags, mode_t mode)
{
    return Fd(sys.open(path.c_str(), flags | O_CLOEXEC, mode));
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links (also dangling ones) to the path that is really written.
std::string resolveLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0)
            return path;
        std::string t(target, static_cast<size_t>(n));
        path = (t.front() == '/') ? t : folderOf(path) + "/" + t;
    }
    return path;
}

// Writes all of `bytes` from the start of the file; 0 or the error.
int writeAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = sys.pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        done += static_cast<size_t>(n);
    }
    return 0;
}

Result<std::string> readOpenFile(int fd, size_t expected, size_t maxBytes)
{
    return readWithin(expected, maxBytes, [&](char* buffer, size_t room) -> Result<size_t> {
        for (;;) {
            const ssize_t n = sys.read(fd, buffer, room);
            if (n >= 0)
                return static_cast<size_t>(n);
            if (errno != EINTR)
                return failureFromErrno(errno, false);
        }
    });
}

bool isPermissionError(int err)
{
    return err == EACCES || err == EPERM;
}

// Six characters for a new file's name, different each time.
std::string randomSuffix()
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 engine{std::random_device{}()};
    std::string s(6, 'X');
    for (char& c : s)
        c = kAlphabet[engine() % (sizeof kAlphabet - 1)];
    return s;
}

// Makes a new or renamed entry of `folder` durable: the folder is synced. A
// folder the process may not open for reading, or a file system that cannot
// sync a folder, is let be; any other error is reported. 0 or the error.
int syncFolder(const std::string& folder)
{
    const Fd d = openFile(folder, O_RDONLY | O_DIRECTORY);
    if (!d.ok())
        return isPermissionError(errno) ? 0 : errno;
    if (sys.fsync(d.get()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return errno;
    return 0;
}

} // namespace posix_files

using namespace posix_files;

Result<std::string> readTextFile(const std::string& path, size_t maxBytes)
{
    if (path.empty())
        return Failure::of(kErrFileNotFound);
    const Fd f = openFile(path, O_RDONLY | O_NONBLOCK);
    if (!f.ok())
        return failureFromErrno(errno, false);
    struct stat st {};
    if (sys.fstat(f.get(), &st) != 0)
        return failureFromErrno(errno, false);
    if (S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode))
        return Failure::of(kErrPathFileAccess);
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return fileTooLarge(maxBytes);
    return readOpenFile(f.get(), static_cast<size_t>(st.st_size), maxBytes);
}

std::variant<int, NotRegular, Failure> openRegularFile(const std::string& path)
{
    if (path.empty())
        return Failure::of(kErrFileNotFound);
    // Without waiting, so that a pipe with no writer answers at once; the
    // open file itself says what it is, however the name changed meanwhile.
    Fd f = openFile(path, O_RDONLY | O_NONBLOCK);
    if (!f.ok())
        return errno == EISDIR ? std::variant<int, NotRegular, Failure>(NotRegular::Folder)
                               : failureFromErrno(errno, false);
    struct stat st {};
    if (sys.fstat(f.get(), &st) != 0)
        return failureFromErrno(errno, false);
    if (S_ISDIR(st.st_mode))
        return NotRegular::Folder;
    if (!S_ISREG(st.st_mode))
        return NotRegular::Special;
    if (::fcntl(f.get(), F_SETFL, ::fcntl(f.get(), F_GETFL) & ~O_NONBLOCK) != 0)
        return failureFromErrno(errno, false);
    return f.release();
}

void closeFile(int descriptor)
{
    (void)sys.close(descriptor);
}

} // namespace tavolin
