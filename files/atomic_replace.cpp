#include "files/file_service.h"
#include "files/posix_files.h"

namespace tavolin {

using namespace posix_files;

namespace {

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

} // namespace tavolin
