#include "gridfile/textfile.h"

#include "gridfile/read_within.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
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

namespace {

Failure failureFromErrno(int err, bool creating)
{
    return Failure::of(errorNumberForErrno(err, creating));
}

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int release()
    {
        int f = fd;
        fd = -1;
        return f;
    }
};

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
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

// Writes all of `bytes` from the start of the file.
bool writeAll(int fd, std::string_view bytes, int& err)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        if (n == 0) {
            err = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

std::variant<std::string, Failure> readTextFile(const std::string& path, size_t maxBytes)
{
    if (path.empty())
        return Failure::of(kErrFileNotFound);
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (f.fd < 0)
        return failureFromErrno(errno, false);
    struct stat st {};
    if (::fstat(f.fd, &st) != 0)
        return failureFromErrno(errno, false);
    if (S_ISDIR(st.st_mode) || !S_ISREG(st.st_mode))
        return Failure::of(kErrPathFileAccess);
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return fileTooLarge(maxBytes);
    return readWithin(static_cast<size_t>(st.st_size), maxBytes,
                      [&](char* buffer, size_t room) -> std::variant<size_t, Failure> {
                          for (;;) {
                              const ssize_t n = ::read(f.fd, buffer, room);
                              if (n >= 0)
                                  return static_cast<size_t>(n);
                              if (errno != EINTR)
                                  return failureFromErrno(errno, false);
                          }
                      });
}

std::variant<int, NotRegular, Failure> openRegularFile(const std::string& path)
{
    if (path.empty())
        return Failure::of(kErrFileNotFound);
    // Without waiting, so that a pipe with no writer answers at once; the
    // open file itself says what it is, however the name changed meanwhile.
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (f.fd < 0)
        return errno == EISDIR ? std::variant<int, NotRegular, Failure>(NotRegular::Folder)
                               : failureFromErrno(errno, false);
    struct stat st {};
    if (::fstat(f.fd, &st) != 0)
        return failureFromErrno(errno, false);
    if (S_ISDIR(st.st_mode))
        return NotRegular::Folder;
    if (!S_ISREG(st.st_mode))
        return NotRegular::Special;
    if (::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK) != 0)
        return failureFromErrno(errno, false);
    return f.release();
}

void closeFile(int descriptor)
{
    ::close(descriptor);
}

namespace {

// A file-size limit (ulimit -f) sends SIGXFSZ to a process that writes past
// it, and that signal kills by default. Ignored, the write fails with EFBIG
// instead, which is reported as a full disk with nothing lost. A handler that
// the program installed is left alone.
void ignoreFileSizeSignal()
{
    struct sigaction now {};
    if (::sigaction(SIGXFSZ, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) || now.sa_handler != SIG_DFL)
        return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

// Up to this size the old bytes of a file written in place are kept in
// memory to write back after a failed write.
constexpr off_t kMaxRestoreBytes = 64 * 1024 * 1024;

bool isPermissionError(int err)
{
    return err == EACCES || err == EPERM;
}

// The template for the hidden temporary file beside `name` in `folder`:
// "." + name + "." + six random characters, with the name cut at a character
// boundary where the whole would pass the folder's name limit or the path limit.
std::string temporaryTemplate(const std::string& folder, const std::string& name)
{
    long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = NAME_MAX;
    size_t room = static_cast<size_t>(std::max(limit, 16L)) - 8; // "." and ".XXXXXX"
    // The whole path within the path limit too.
    const size_t pathRoom = PATH_MAX - 1 > folder.size() + 9 ? PATH_MAX - 1 - folder.size() - 9 : 1;
    room = std::min(room, pathRoom);
    size_t keep = std::min(name.size(), room);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return folder + "/." + name.substr(0, keep) + ".XXXXXX";
}

// Makes the rename durable: the folder's entry is synced too. A folder the
// process may not open for reading, or a file system that cannot sync a
// folder, is let be; a real write error is reported.
int syncFolder(const std::string& folder)
{
    Fd d{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (d.fd < 0)
        return 0;
    if (::fsync(d.fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        return errno;
    return 0;
}

// Overwrites the file open for writing at `fd` (`old` its status) with
// `bytes`, keeping the file itself: its other hard links, owner, group, mode
// and place. Room for the new length is taken before the first byte is
// overwritten, so that a full disk or a file-size limit fails with the file
// as it was; should a write fail after that, the old bytes are written back.
int writeInPlace(int fd, const std::string& target, const struct stat& old, std::string_view bytes)
{
    const off_t oldSize = old.st_size;
    // The old bytes, to write back after a failure (when the file may be read).
    std::optional<std::string> previous;
    if (oldSize <= kMaxRestoreBytes)
        if (auto read = readTextFile(target, static_cast<size_t>(oldSize)); std::holds_alternative<std::string>(read))
        previous = std::move(std::get<std::string>(read));

    if (static_cast<off_t>(bytes.size()) > oldSize) {
        const int err = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
        if (err != 0 && err != EOPNOTSUPP && err != EINVAL) {
            (void)::ftruncate(fd, oldSize);
            return err;
        }
    }
    int err = 0;
    if (!writeAll(fd, bytes, err) || (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 && (err = errno)) ||
        (::fsync(fd) != 0 && (err = errno))) {
        if (previous) {
            int ignored = 0;
            (void)writeAll(fd, *previous, ignored);
            (void)::ftruncate(fd, oldSize);
            (void)::fsync(fd);
        }
        return err;
    }
    return 0;
}

// Writes `bytes` to a new temporary file beside `target` and renames it over
// the target. `old` is the target's status when it exists. Returns 0 or the
// error; `inPlaceWouldDo` tells a failure of the folder's permissions (or of
// keeping the old file's owner) that writing in place avoids. No temporary
// file stays behind after a failure.
int replaceByRename(const std::string& target, const struct stat* old, std::string_view bytes, bool& inPlaceWouldDo)
{
    const std::string folder = folderOf(target);
    const size_t slash = target.rfind('/');
    std::string temp = temporaryTemplate(folder, slash == std::string::npos ? target : target.substr(slash + 1));
    Fd f{::mkostemp(temp.data(), O_CLOEXEC)};
    if (f.fd < 0) {
        inPlaceWouldDo = isPermissionError(errno);
        return errno;
    }
    auto fail = [&](int err) {
        if (f.fd >= 0)
            ::close(f.release());
        ::unlink(temp.c_str());
        return err;
    };

    if (old) {
        // The file keeps its owner and group where the process may give them;
        // where it may not, a rename would hand the file to this user.
        struct stat mine {};
        if (::fstat(f.fd, &mine) != 0)
            return fail(errno);
        if ((mine.st_uid != old->st_uid || mine.st_gid != old->st_gid) &&
            ::fchown(f.fd, old->st_uid, old->st_gid) != 0) {
            inPlaceWouldDo = true;
            return fail(errno);
        }
    }
    // After the owner: a change of owner clears the set-id bits.
    const mode_t mode = old ? (old->st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(f.fd, mode) != 0)
        return fail(errno);
    int err = 0;
    if (!writeAll(f.fd, bytes, err))
        return fail(err);
    if (::fdatasync(f.fd) != 0)
        return fail(errno);
    if (::close(f.release()) != 0)
        return fail(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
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
    ignoreFileSizeSignal();
    const std::string target = resolveLinks(path);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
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
        existing.fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (existing.fd < 0)
            return failureFromErrno(errno, true);
        if (::fstat(existing.fd, &old) != 0)
            return failureFromErrno(errno, true);
        if (!S_ISREG(old.st_mode))
            return Failure::of(kErrPathFileAccess);
    }

    // A file with other hard links stays the one file they all name.
    if (exists && old.st_nlink > 1) {
        if (const int err = writeInPlace(existing.fd, target, old, bytes))
            return failureFromErrno(err, true);
        return Done{};
    }
    bool inPlaceWouldDo = false;
    const int err = replaceByRename(target, exists ? &old : nullptr, bytes, inPlaceWouldDo);
    if (err == 0)
        return Done{};
    if (exists && inPlaceWouldDo) {
        if (const int inPlaceErr = writeInPlace(existing.fd, target, old, bytes))
            return failureFromErrno(inPlaceErr, true);
        return Done{};
    }
    return failureFromErrno(err, true);
}

} // namespace tavolin
