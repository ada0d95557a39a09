#include "files/posix_files.h"

#include <algorithm>
#include <climits>
#include <dirent.h>
#include <sys/file.h>

namespace tavolin::posix_files {

namespace {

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

} // namespace

// The start of the hidden temporary file's name beside `name` in `folder`:
// "." + name + the marker (six random characters follow), with the name cut
// at a character boundary where the whole would pass the folder's name limit
// or the path limit.
std::string temporaryPrefix(const std::string& folder, const std::string& name, bool keepEnd)
{
    size_t room = nameLimit(folder) - kTemporaryExtra;
    const size_t used = folder.size() + 1 + kTemporaryExtra;
    const size_t pathRoom = PATH_MAX - 1 > used ? PATH_MAX - 1 - used : 1;
    room = std::min(room, pathRoom);
    return "." + cutName(name, room, keepEnd) + std::string(kTemporaryMarker);
}

namespace {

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

} // namespace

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

} // namespace tavolin::posix_files
