// What the parts of the POSIX file service share: the descriptor owner,
// whole writes at the start of a file, errno told as a failure, paths' folder
// and name, folder syncs, the temporary files and their leftovers, and
// writing in place (used by the atomic replace). Private to files/.
#pragma once

#include "base/failure.h"
#include "files/system_calls.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tavolin::posix_files {

inline SystemCalls& sys = systemCalls;

Failure failureFromErrno(int err, bool creating);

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

Fd openFile(const std::string& path, int flags, mode_t mode = 0);
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);
// Follows symbolic links (also dangling ones) to the path that is really written.
std::string resolveLinks(std::string path);
// Writes all of `bytes` from the start of the file; 0 or the error.
int writeAll(int fd, std::string_view bytes);
Result<std::string> readOpenFile(int fd, size_t expected, size_t maxBytes);
bool isPermissionError(int err);
// Makes a new or renamed entry of `folder` durable (see posix_files.cpp). 0 or the error.
int syncFolder(const std::string& folder);

// Makes `folder` and the folders above it that are missing, each made
// durable in its parent (see folders.cpp). 0 or the error.
int makeFolders(const std::string& folder);

// Six characters for a new file's name, different each time.
std::string randomSuffix();

// What every temporary file of the file service carries in its name, before
// its six random characters: the clean-up of a stopped save's leftovers
// removes only names with it, so no file of the user's is ever taken for one.
constexpr std::string_view kTemporaryMarker = ".tavolin-tmp.";
// "." before the name, the marker and the six characters after it.
constexpr size_t kTemporaryExtra = 1 + kTemporaryMarker.size() + 6;

// The start of the hidden temporary file's name beside `name` in `folder`
// (see temporary_files.cpp).
std::string temporaryPrefix(const std::string& folder, const std::string& name, bool keepEnd = false);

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

// Creates a temporary file `start` + six random characters, locked (see
// temporary_files.cpp). `path` is its name.
Fd createLocked(const std::string& start, mode_t mode, std::string& path, Lock& lock);
// Removes the temporary files an earlier save of the same file left behind
// (see temporary_files.cpp).
void removeLeftovers(const std::string& folder, const std::string& prefix);

// Overwrites the file open for writing at `fd` (`old` its status) with
// `bytes`, keeping the file itself (see write_in_place.cpp).
Status writeInPlace(int fd, const std::string& target, const struct stat& old, std::string_view bytes);

} // namespace tavolin::posix_files
