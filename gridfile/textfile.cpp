#include "gridfile/textfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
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

bool writeAll(int fd, std::string_view bytes, int& err)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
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
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

Failure tooLarge(size_t maxBytes)
{
    std::string limit = maxBytes % (1024 * 1024) == 0 ? std::to_string(maxBytes / (1024 * 1024)) + " MiB"
                                                      : std::to_string(maxBytes) + " bytes";
    return {kErrInvalidFileFormat, "File is larger than " + limit + " and cannot be a grid file"};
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
        return tooLarge(maxBytes);
    // Room for the size fstat gave plus one byte, to notice a file that grows.
    std::string bytes;
    bytes.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    for (;;) {
        if (got == bytes.size())
            bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
        const ssize_t n = ::read(f.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failureFromErrno(errno, false);
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
        if (got > maxBytes) // grew while we read
            return tooLarge(maxBytes);
    }
    bytes.resize(got);
    return bytes;
}

std::optional<Failure> writeFileAtomically(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return Failure::of(kErrPathNotFound);
    const std::string target = resolveLinks(path);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return Failure::of(kErrPathFileAccess);
    if (exists && !S_ISREG(old.st_mode))
        return Failure::of(kErrPathFileAccess);
    if (!exists && errno != ENOENT)
        return failureFromErrno(errno, true);

    const std::string folder = folderOf(target);
    const size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = folder + "/." + name + ".XXXXXX";
    Fd f{::mkostemp(temp.data(), O_CLOEXEC)};
    if (f.fd < 0)
        return failureFromErrno(errno, true);

    auto fail = [&](int err) -> std::optional<Failure> {
        ::close(f.release());
        ::unlink(temp.c_str());
        return failureFromErrno(err, true);
    };

    const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(f.fd, mode) != 0)
        return fail(errno);
    int err = 0;
    if (!writeAll(f.fd, bytes, err))
        return fail(err);
    if (::fdatasync(f.fd) != 0)
        return fail(errno);
    if (::close(f.release()) != 0) {
        const int closeErr = errno;
        ::unlink(temp.c_str());
        return failureFromErrno(closeErr, true);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int renameErr = errno;
        ::unlink(temp.c_str());
        return failureFromErrno(renameErr, true);
    }
    return std::nullopt;
}

} // namespace tavolin
