#include "files/file_service.h"
#include "files/posix_files.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <vector>

namespace tavolin {

using namespace posix_files;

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

namespace {

std::optional<FileIdentity> identityOf(const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

} // namespace

std::optional<FileIdentity> regularFileIdentity(const std::string& path)
{
    struct stat st {};
    if (path.empty() || sys.stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return identityOf(st);
}

std::optional<FileIdentity> standardStreamIdentity(int stream)
{
    struct stat st {};
    if ((stream != STDIN_FILENO && stream != STDOUT_FILENO) || ::fstat(stream, &st) != 0)
        return std::nullopt;
    return identityOf(st);
}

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

Result<int> copyStandardInput(const std::string& folder, std::int64_t limit)
{
    Fd copy(sys.open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!copy.ok()) {
        // A file system without unnamed files: a name, taken away at once.
        std::string name = folder + "/tavolin-stdin-XXXXXX";
        copy = Fd(::mkostemp(name.data(), O_CLOEXEC));
        if (!copy.ok())
            return Failure::of(errorNumberForErrno(errno, true));
        if (sys.unlink(name.c_str()) != 0)
            return Failure::of(errorNumberForErrno(errno, true));
    }
    char buffer[65536];
    std::int64_t copied = 0;
    while (copied < limit) {
        const ssize_t n =
            sys.read(STDIN_FILENO, buffer, static_cast<size_t>(std::min<std::int64_t>(sizeof buffer, limit - copied)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Failure::of(errorNumberForErrno(errno, false));
        if (n == 0)
            break;
        if (const Status written = writeToDescriptor(copy.get(), std::string_view(buffer, static_cast<size_t>(n)));
            failed(written))
            return failureOf(written);
        copied += n;
    }
    return copy.release();
}

} // namespace tavolin
