#include "files/file_service.h"

#include "files/read_within.h"
#include "files/system_calls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <random>
#include <vector>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
    default: return kErrIoError;
    }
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

namespace {

SystemCalls& sys = systemCalls;

Failure failureFromErrno(int err, bool creating)
{
    return Failure::of(errorNumberForErrno(err, creating));
}

// Owns a descriptor: closes it when it goes out of scope. Move-only.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            (void)close();
            m_fd = other.release();
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { (void)close(); }

    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes now; gives 0 or the error closing reported (a delayed write error).
    int close()
    {
        const int fd = release();
        return fd >= 0 && sys.close(fd) != 0 ? errno : 0;
    }

private:
    int m_fd = -1;
};

Fd openFile(const std::string& path, int flags, mode_t mode = 0)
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

} // namespace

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

namespace {

// Up to this size the old bytes of a file written in place are kept, in
// memory and as a copy, to bring back after a failure or a crash.
constexpr off_t kMaxRestoreBytes = 64 * 1024 * 1024;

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

bool isSuffix(std::string_view s)
{
    return s.size() == 6 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

// Cuts `name` to at most `room` bytes at a character boundary, keeping its
// start (or, with `keepEnd`, its end).
std::string cutName(const std::string& name, size_t room, bool keepEnd = false)
{
    if (name.size() <= room)
        return name;
    if (keepEnd) {
        size_t from = name.size() - room;
        while (from < name.size() && (static_cast<unsigned char>(name[from]) & 0xC0) == 0x80)
            ++from;
        return name.substr(from);
    }
    size_t keep = room;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.substr(0, keep);
}

// How long a name in `folder` may be.
size_t nameLimit(const std::string& folder)
{
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return static_cast<size_t>(std::max(limit <= 0 ? long{NAME_MAX} : limit, 16L));
}

// What every temporary file of the file service carries in its name, before
// its six random characters: the clean-up of a stopped save's leftovers
// removes only names with it, so no file of the user's is ever taken for one.
constexpr std::string_view kTemporaryMarker = ".tavolin-tmp.";
// "." before the name, the marker and the six characters after it.
constexpr size_t kTemporaryExtra = 1 + kTemporaryMarker.size() + 6;

// The start of the hidden temporary file's name beside `name` in `folder`:
// "." + name + the marker (six random characters follow), with the name cut
// at a character boundary where the whole would pass the folder's name limit
// or the path limit.
std::string temporaryPrefix(const std::string& folder, const std::string& name, bool keepEnd = false)
{
    size_t room = nameLimit(folder) - kTemporaryExtra;
    const size_t used = folder.size() + 1 + kTemporaryExtra;
    const size_t pathRoom = PATH_MAX - 1 > used ? PATH_MAX - 1 - used : 1;
    room = std::min(room, pathRoom);
    return "." + cutName(name, room, keepEnd) + std::string(kTemporaryMarker);
}

// Creates a new file `start` + six random characters; `path` is its name.
Fd createNew(const std::string& start, mode_t mode, std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = start + randomSuffix();
        Fd f = openFile(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, mode);
        if (f.ok() || errno != EEXIST)
            return f;
    }
    return Fd();
}

// A lock held on a temporary file through a descriptor of its own, so that
// it outlives the checked close of the file's descriptor.
class Lock {
public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock() { reset(); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }

private:
    int m_fd = -1;
};

// Creates a temporary file `start` + six random characters, locked, and
// still under its name once locked: another save's clean-up that came
// between the create and the lock (and removed it as a leftover) makes this
// one try a new name. `path` is its name. Where the file system has no
// locks, the file is made unlocked, as it would be anyway.
Fd createLocked(const std::string& start, mode_t mode, std::string& path, Lock& lock)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        lock.reset();
        Fd f = createNew(start, mode, path);
        if (!f.ok())
            return f;
        lock.reset(::fcntl(f.get(), F_DUPFD_CLOEXEC, 0));
        if (lock.get() < 0)
            return f;
        if (sys.flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK)
                return f; // no locks here
            continue;     // a clean-up holds it, and removes it
        }
        struct stat mine {}, named {};
        if (sys.fstat(f.get(), &mine) != 0 || sys.stat(path.c_str(), &named) != 0) {
            if (errno == ENOENT)
                continue; // removed before the lock
            const int err = errno;
            (void)sys.unlink(path.c_str());
            errno = err;
            return Fd();
        }
        if (mine.st_dev == named.st_dev && mine.st_ino == named.st_ino)
            return f;
    }
    lock.reset();
    errno = EEXIST;
    return Fd();
}

// Removes the temporary files an earlier save of the same file left behind
// when it was stopped before its rename: only names `prefix` (which ends in
// the marker) + six random characters, only this user's own regular files.
// One that a save under way holds (it keeps a lock on its temporary file)
// stays, as does whatever cannot be removed.
void removeLeftovers(const std::string& folder, const std::string& prefix)
{
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n = e->d_name;
        if (n.size() != prefix.size() + 6 || !n.starts_with(prefix) || !isSuffix(n.substr(prefix.size())))
            continue;
        const std::string path = folder + "/" + std::string(n);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            (void)sys.unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(d);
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

// Where the copies of files written in place are kept: $XDG_STATE_HOME/tavolin,
// or ~/.local/state/tavolin. Empty when neither variable gives an absolute path.
std::string copyFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/tavolin";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/state/tavolin";
    return {};
}

// Makes `folder` and the folders above it that are missing, each made
// durable in its parent. 0 or the error.
int makeFolders(const std::string& folder)
{
    struct stat st {};
    if (sys.stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    const std::string parent = folderOf(folder);
    if (parent != folder)
        if (const int err = makeFolders(parent))
            return err;
    if (sys.mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    return syncFolder(parent);
}

// A kept copy of a file's old bytes, named for the file's absolute path with
// each "/" as "%" (its end, where the whole would be too long) and six
// random characters.
struct KeptCopy {
    std::string path;

    // Removes the copy once it is no longer needed.
    void drop()
    {
        if (!path.empty())
            (void)sys.unlink(path.c_str());
        path.clear();
    }
};

// Why the copy of a file's old bytes could not be kept, and where: the file
// itself is untouched then, whatever the error says of the copy's folder.
Failure copyNotKept(int err, const std::string& folder, const std::string& target)
{
    const int number = errorNumberForErrno(err, true);
    const std::string where = folder.empty() ? std::string(": no state folder (neither XDG_STATE_HOME nor HOME is an absolute path)")
                                             : " in " + folder + " (" + std::string(errorDescription(number)) + ")";
    return {number, "The copy of the old file could not be kept" + where + "; " + nameOf(target) + " is unchanged"};
}

// Keeps `oldBytes` of the file at `target` as a copy in the copy folder. The
// copy is written under a temporary name and given its own only once it is
// whole and synced, so that a copy under its name always holds the old bytes.
Result<KeptCopy> keepCopy(const std::string& target, std::string_view oldBytes)
{
    const std::string folder = copyFolder();
    if (folder.empty())
        return copyNotKept(ENOENT, folder, target);
    if (const int err = makeFolders(folder))
        return copyNotKept(err, folder, target);
    std::string absolute = target;
    if (absolute.front() != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd))
            return copyNotKept(errno, folder, target);
        absolute = std::string(cwd) + "/" + target;
    }
    std::replace(absolute.begin(), absolute.end(), '/', '%');
    const std::string prefix = temporaryPrefix(folder, absolute, true);
    // The copy's own name: the same name without the dot and the marker.
    const std::string name = prefix.substr(1, prefix.size() - 1 - kTemporaryMarker.size()) + ".";
    removeLeftovers(folder, prefix);
    std::string temp;
    Lock lock;
    Fd f = createLocked(folder + "/" + prefix, 0600, temp, lock);
    if (!f.ok())
        return copyNotKept(errno, folder, target);
    int err = writeAll(f.get(), oldBytes);
    if (err == 0 && sys.fdatasync(f.get()) != 0)
        err = errno;
    if (const int closeErr = f.close(); err == 0)
        err = closeErr;
    KeptCopy copy;
    if (err == 0) {
        // Six characters no kept copy has yet (the temporary name's, mostly).
        std::string tail = temp.substr(temp.size() - 6);
        std::string path;
        err = EEXIST;
        for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt, tail = randomSuffix()) {
            struct stat st {};
            path = folder + "/" + name + tail;
            if (sys.stat(path.c_str(), &st) != 0)
                err = errno == ENOENT ? 0 : errno;
        }
        if (err == 0 && sys.rename(temp.c_str(), path.c_str()) != 0)
            err = errno;
        if (err == 0) {
            temp.clear();
            copy.path = path;
        }
    }
    if (err == 0)
        err = syncFolder(folder);
    if (err != 0) {
        if (!temp.empty())
            (void)sys.unlink(temp.c_str());
        copy.drop();
        return copyNotKept(err, folder, target);
    }
    return copy;
}

// The old bytes of the file at `target`, to write back after a failure: none
// when the process may not read it or it is too large to keep (then only a
// write that takes no new room is made in place).
Result<std::optional<std::string>> readOldBytes(const std::string& target, off_t size)
{
    if (size > kMaxRestoreBytes)
        return std::optional<std::string>();
    const Fd f = openFile(target, O_RDONLY | O_NONBLOCK);
    if (!f.ok())
        return isPermissionError(errno) ? Result<std::optional<std::string>>(std::optional<std::string>())
                                        : failureFromErrno(errno, true);
    Result<std::string> read = readOpenFile(f.get(), static_cast<size_t>(size), static_cast<size_t>(kMaxRestoreBytes));
    if (failed(read))
        return failureOf(read);
    return std::optional<std::string>(std::move(std::get<std::string>(read)));
}

// Overwrites the file open for writing at `fd` (`old` its status) with
// `bytes`, keeping the file itself: its other hard links, owner, group, mode
// and place. Crash-safe where the old bytes can be read: they are first kept
// as a copy (see copyFolder), synced, which is removed once the new bytes are
// synced. Room for the new length is taken before the first byte is
// overwritten, so that a full disk or a file-size limit fails with the file
// as it was; should a write fail after that, the old bytes are written back.
// A file whose old bytes cannot be read is written only when it needs no
// room it has not got.
Status writeInPlace(int fd, const std::string& target, const struct stat& old, std::string_view bytes)
{
    const off_t oldSize = old.st_size;
    const off_t newSize = static_cast<off_t>(bytes.size());
    Result<std::optional<std::string>> read = readOldBytes(target, oldSize);
    if (failed(read))
        return failureOf(read);
    const std::optional<std::string>& previous = std::get<std::optional<std::string>>(read);

    KeptCopy copy;
    if (previous) {
        Result<KeptCopy> kept = keepCopy(target, *previous);
        if (failed(kept))
            return failureOf(kept);
        copy = std::get<KeptCopy>(kept);
    }
    auto fail = [&](int err) -> Status {
        copy.drop();
        return failureFromErrno(err, true);
    };

    if (newSize > oldSize) {
        const int err = sys.posix_fallocate(fd, 0, newSize);
        if (err != 0 && err != EOPNOTSUPP && err != EINVAL) {
            (void)sys.ftruncate(fd, oldSize);
            return fail(err);
        }
        if (err != 0 && !previous) // no room taken, no old bytes to bring back
            return fail(EACCES);
    }

    int err = writeAll(fd, bytes);
    if (err == 0 && sys.ftruncate(fd, newSize) != 0)
        err = errno;
    if (err == 0 && sys.fsync(fd) != 0)
        err = errno;
    if (err == 0) {
        copy.drop();
        return Done{};
    }
    // The old bytes back; the copy stays unless they are back for certain.
    if (previous && writeAll(fd, *previous) == 0 && sys.ftruncate(fd, oldSize) == 0 && sys.fsync(fd) == 0)
        copy.drop();
    return failureFromErrno(err, true);
}

// Writes `bytes` to a new temporary file beside `target` and renames it over
// the target. `old` is the target's status when it exists. Returns 0 or the
// error; `inPlaceWouldDo` tells a failure of the folder's permissions (or of
// keeping the old file's owner) that writing in place avoids. No temporary
// file stays behind after a failure.
int replaceByRename(const std::string& target, const struct stat* old, std::string_view bytes, bool& inPlaceWouldDo)
{
    const std::string folder = folderOf(target);
    const std::string prefix = temporaryPrefix(folder, nameOf(target));
    removeLeftovers(folder, prefix);
    std::string temp;
    // A new file gets the permissions new files get (the umask applies); a
    // replacement gets the old file's, below. Locked until after the rename,
    // so that another save of the same file does not take it for a leftover.
    Lock lock;
    Fd f = createLocked(folder + "/" + prefix, old ? 0600 : 0666, temp, lock);
    if (!f.ok()) {
        inPlaceWouldDo = isPermissionError(errno);
        return errno;
    }
    auto fail = [&](int err) {
        (void)f.close();
        (void)sys.unlink(temp.c_str());
        return err;
    };

    if (old) {
        // The file keeps its owner and group where the process may give them;
        // where it may not, a rename would hand the file to this user.
        struct stat mine {};
        if (sys.fstat(f.get(), &mine) != 0)
            return fail(errno);
        if ((mine.st_uid != old->st_uid || mine.st_gid != old->st_gid) &&
            sys.fchown(f.get(), old->st_uid, old->st_gid) != 0) {
            inPlaceWouldDo = true;
            return fail(errno);
        }
        // After the owner: a change of owner clears the set-id bits.
        if (sys.fchmod(f.get(), old->st_mode & 07777) != 0)
            return fail(errno);
    }
    if (const int err = writeAll(f.get(), bytes))
        return fail(err);
    if (sys.fdatasync(f.get()) != 0)
        return fail(errno);
    if (const int err = f.close())
        return fail(err);
    if (sys.rename(temp.c_str(), target.c_str()) != 0) {
        // A sticky folder lets only a file's owner replace it.
        inPlaceWouldDo = old && isPermissionError(errno);
        return fail(errno);
    }
    return syncFolder(folder);
}

} // namespace

Status writeFileAtomically(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return Failure::of(kErrPathNotFound);
    const std::string target = resolveLinks(path);

    struct stat old {};
    const bool exists = sys.stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return failureFromErrno(errno, true);
    if (exists && !S_ISREG(old.st_mode))
        return Failure::of(kErrPathFileAccess);

    // An existing file is opened for writing first: one the process may not
    // write is refused as an open for output would refuse it, whatever the
    // folder allows; and the same descriptor writes in place where a rename
    // would not do.
    Fd existing;
    if (exists) {
        existing = openFile(target, O_WRONLY | O_NOCTTY | O_NONBLOCK);
        if (!existing.ok())
            return failureFromErrno(errno, true);
        if (sys.fstat(existing.get(), &old) != 0)
            return failureFromErrno(errno, true);
        if (!S_ISREG(old.st_mode))
            return Failure::of(kErrPathFileAccess);
    }

    // In place, the descriptor's close is part of the write: it may report
    // what the file system could not keep.
    auto inPlace = [&]() -> Status {
        Status written = writeInPlace(existing.get(), target, old, bytes);
        if (const int err = existing.close(); err != 0 && !failed(written))
            return failureFromErrno(err, true);
        return written;
    };
    // A file with other hard links stays the one file they all name.
    if (exists && old.st_nlink > 1)
        return inPlace();
    bool inPlaceWouldDo = false;
    const int err = replaceByRename(target, exists ? &old : nullptr, bytes, inPlaceWouldDo);
    if (err == 0)
        return Done{};
    if (exists && inPlaceWouldDo)
        return inPlace();
    return failureFromErrno(err, true);
}

namespace {

// A descriptor the process was started with: only these are the caller's
// (the toolkit opens descriptors of its own later).
struct StartDescriptor {
    int fd;
    dev_t dev;
    ino_t ino;
};

std::vector<StartDescriptor> openDescriptorsNow()
{
    std::vector<int> fds;
    if (DIR* d = ::opendir("/proc/self/fd"); d || (d = ::opendir("/dev/fd"))) {
        const int own = ::dirfd(d);
        while (const dirent* e = ::readdir(d)) {
            char* end = nullptr;
            const long fd = std::strtol(e->d_name, &end, 10);
            if (end != e->d_name && *end == '\0' && fd != own && fd >= 0 && fd <= INT_MAX)
                fds.push_back(static_cast<int>(fd));
        }
        ::closedir(d);
    } else {
        for (int fd = 0; fd < 1024; ++fd)
            if (::fcntl(fd, F_GETFD) != -1)
                fds.push_back(fd);
    }
    std::vector<StartDescriptor> open;
    for (const int fd : fds) {
        struct stat st {};
        if (::fstat(fd, &st) == 0)
            open.push_back({fd, st.st_dev, st.st_ino});
    }
    return open;
}

// Taken before main runs, before anything of the program's own is open.
const std::vector<StartDescriptor> kStartDescriptors = openDescriptorsNow();

// The descriptor this process was started with that `fd` still is, or
// nothing.
const StartDescriptor* startDescriptor(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return nullptr;
    for (const StartDescriptor& d : kStartDescriptors)
        if (d.fd == fd && d.dev == st.st_dev && d.ino == st.st_ino)
            return &d;
    return nullptr;
}

// The descriptor of this process that `path` names through the folder of
// its descriptors, however spelled ("/dev/fd/1", "/proc/self/fd//1",
// "/proc/thread-self/fd/1", ...), or -1.
int namedDescriptor(const std::string& path)
{
    const std::string name = nameOf(path);
    if (name.empty() || name.size() > 9 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    char real[PATH_MAX];
    if (!::realpath(folderOf(path).c_str(), real))
        return -1;
    const std::string folder = real;
    const std::string process = "/proc/" + std::to_string(::getpid());
    const bool ofThisProcess = folder == process + "/fd" ||
                               (folder.starts_with(process + "/task/") && folder.ends_with("/fd") &&
                                folder.find('/', process.size() + 6) == folder.size() - 3);
    return ofThisProcess ? std::stoi(name) : -1;
}

// Follows symbolic links as resolveLinks does, stopping at a name of one of
// the process's descriptors (whose link would lead to the file behind it).
// Gives the descriptor, or -1 and the path that is really written.
int descriptorOrPath(std::string& path)
{
    for (int hops = 0; hops < 40; ++hops) {
        if (const int fd = namedDescriptor(path); fd >= 0)
            return fd;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return -1;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0)
            return -1;
        std::string t(target, static_cast<size_t>(n));
        path = (t.front() == '/') ? t : folderOf(path) + "/" + t;
    }
    return -1;
}

// The descriptor, open for writing, that the process was started with and
// that is the same file as `st`, or -1.
int startDescriptorFor(const struct stat& st)
{
    for (const StartDescriptor& d : kStartDescriptors) {
        if (d.dev != st.st_dev || d.ino != st.st_ino || !startDescriptor(d.fd))
            continue;
        const int flags = ::fcntl(d.fd, F_GETFL);
        if (flags != -1 && (flags & O_ACCMODE) != O_RDONLY)
            return d.fd;
    }
    return -1;
}

} // namespace

Status writeToDescriptor(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = sys.write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failureFromErrno(errno, false);
        }
        if (n == 0)
            return failureFromErrno(ENOSPC, true);
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return Done{};
}

Status writeOutputFile(const std::string& path, std::string_view bytes)
{
    std::string target = path;
    if (const int fd = descriptorOrPath(target); fd >= 0) {
        if (!startDescriptor(fd))
            return Failure{kErrPathNotFound, "Descriptor " + std::to_string(fd) + " was not open when the program started"};
        return writeToDescriptor(fd, bytes);
    }
    struct stat st {};
    if (sys.stat(target.c_str(), &st) == 0) {
        // The file a descriptor the program was started with has open (the
        // shell's "> log" or ">> log"), by whatever name: written through it.
        if (const int fd = startDescriptorFor(st); fd >= 0)
            return writeToDescriptor(fd, bytes);
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            // A pipe or a device: written as a shell's redirection writes it.
            const Fd f = openFile(target, O_WRONLY | O_NOCTTY);
            if (!f.ok())
                return failureFromErrno(errno, true);
            return writeToDescriptor(f.get(), bytes);
        }
    }
    return writeFileAtomically(path, bytes);
}

} // namespace tavolin
