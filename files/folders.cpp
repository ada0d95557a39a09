// The file service's folders on POSIX: making a folder and those above it,
// the regular files a folder holds, a file's time, removing a file and
// moving one aside without replacing another.
#include "files/file_service.h"

#include "files/posix_files.h"

#include <cstdio>
#include <dirent.h>

namespace tavolin {

namespace posix_files {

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

} // namespace posix_files

using namespace posix_files;

Status makeFolders(const std::string& folder)
{
    if (folder.empty())
        return Failure::of(kErrPathNotFound);
    if (const int err = posix_files::makeFolders(folder))
        return failureFromErrno(err, true);
    return Done{};
}

Result<std::vector<std::string>> regularFilesIn(const std::string& folder, std::string_view start,
                                                std::string_view end)
{
    if (folder.empty())
        return Failure::of(kErrPathNotFound);
    DIR* d = sys.opendir(folder.c_str());
    if (!d)
        return failureFromErrno(errno, true);
    struct Closer {
        DIR* d;
        ~Closer() { (void)sys.closedir(d); }
    } closer{d};
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* e = sys.readdir(d);
        if (!e) {
            if (errno != 0)
                return failureFromErrno(errno, false);
            return names;
        }
        const std::string_view name = e->d_name;
        if (name.size() < start.size() + end.size() || !name.starts_with(start) || !name.ends_with(end))
            continue;
        // Links followed: a link to a regular file is one, a dangling link
        // or one to a folder is not. A name gone meanwhile is not listed.
        struct stat st {};
        if (sys.stat((folder + "/" + std::string(name)).c_str(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)
                continue;
            return failureFromErrno(errno, false);
        }
        if (S_ISREG(st.st_mode))
            names.emplace_back(name);
    }
}

Result<std::chrono::system_clock::time_point> modificationTime(const std::string& path)
{
    struct stat st {};
    if (path.empty() || sys.stat(path.c_str(), &st) != 0)
        return failureFromErrno(path.empty() ? ENOENT : errno, false);
    if (!S_ISREG(st.st_mode))
        return Failure::of(kErrPathFileAccess);
    using namespace std::chrono;
    return system_clock::time_point(
        duration_cast<system_clock::duration>(seconds(st.st_mtim.tv_sec) + nanoseconds(st.st_mtim.tv_nsec)));
}

Status removeFile(const std::string& path)
{
    if (path.empty())
        return Failure::of(kErrFileNotFound);
    if (sys.unlink(path.c_str()) != 0 && errno != ENOENT)
        return failureFromErrno(errno, false);
    return Done{};
}

Status moveWithoutReplacing(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty())
        return Failure::of(kErrFileNotFound);
    if (sys.renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return Done{};
    // A file system (or a kernel) that cannot rename without replacing: a
    // second name made where none is (which fails where one is), then the
    // first taken away.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return failureFromErrno(errno, true);
    if (sys.link(from.c_str(), to.c_str()) != 0)
        return failureFromErrno(errno, true);
    if (sys.unlink(from.c_str()) != 0) {
        const int err = errno;
        (void)sys.unlink(to.c_str()); // the name just made, and only it
        return failureFromErrno(err, false);
    }
    return Done{};
}

} // namespace tavolin
