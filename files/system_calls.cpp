/*
 * Fills the table of POSIX calls and defines its single global instance, which `sys` in
 * posix_files.h refers to.
 */
#include "files/system_calls.h"

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavolin {

SystemCalls realSystemCalls()
{
    // `open` needs the lambda because ::open is variadic and does not convert to a three-parameter
    // pointer. An entry left out here would be a null pointer.
    return {
        .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        .read = ::read,
        .pwrite = ::pwrite,
        .write = ::write,
        .fsync = ::fsync,
        .fdatasync = ::fdatasync,
        .rename = ::rename,
        .ftruncate = ::ftruncate,
        .posix_fallocate = ::posix_fallocate,
        .fstat = [](int fd, struct stat* status) { return ::fstat(fd, status); },
        .stat = [](const char* path, struct stat* status) { return ::stat(path, status); },
        .fchown = ::fchown,
        .fchmod = ::fchmod,
        .close = ::close,
        .unlink = ::unlink,
        .mkdir = ::mkdir,
        .flock = ::flock,
        .renameat2 = ::renameat2,
        .link = ::link,
        .opendir = ::opendir,
        .readdir = ::readdir,
        .closedir = ::closedir,
    };
}

// Filled by a function call, so static initializers in other files cannot count on it being ready.
SystemCalls systemCalls = realSystemCalls();

} // namespace tavolin
