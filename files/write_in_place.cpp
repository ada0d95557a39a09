#include "files/file_service.h"
#include "files/posix_files.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace tavolin::posix_files {

namespace {

// Up to this size the old bytes of a file written in place are kept, in
// memory and as a copy, to bring back after a failure or a crash.
constexpr off_t kMaxRestoreBytes = 64 * 1024 * 1024;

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
    const std::string folder = stateFolder(); // where the copies are kept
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

} // namespace

// Overwrites the file open for writing at `fd` (`old` its status) with
// `bytes`, keeping the file itself: its other hard links, owner, group, mode
// and place. Crash-safe where the old bytes can be read: they are first kept
// as a copy (in the state folder), synced, which is removed once the new bytes are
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

} // namespace tavolin::posix_files
