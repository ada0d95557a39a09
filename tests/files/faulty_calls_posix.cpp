/*
 * Puts a counting, failing layer between the code under test and the kernel. While a FaultyCalls
 * lives, the global systemCalls table holds the lambdas built by faulty(); each asks step()
 * whether its call is to fail, and otherwise goes on to the saved `real` table. Lambdas that
 * change files or folders also update a ledger keyed by device and inode, and notDurable() reads
 * it to say what a power cut would lose. The plan, the table and the ledger are file-level state
 * that the constructor resets, so only one double can be in use at a time.
 */
#include "faulty_calls.h"

#include "files/system_calls.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace tavolin::test {

namespace {

// Device and inode together name a file whichever path or descriptor reaches it, so ledger entries
// survive a rename and are shared by hard links. The ordering is what lets an Id be a key in
// std::set and std::map.
struct Id {
    dev_t dev;
    ino_t ino;
    auto operator<=>(const Id&) const = default;
};

// Borrowed from the constructor's caller and null when no double is installed. The lambdas capture
// nothing, so they reach the plan through this pointer, and step() uses it unchecked.
FaultPlan* plan = nullptr;
// The system's own table. The ledger's lookups go through it as well, so they are neither counted
// nor failed by the plan.
SystemCalls real;

// The ledger of what a power cut would lose.
std::set<Id> dirty;          // files with bytes written since their last sync
// An id stays here until the next double is built: a later sync that succeeds does not prove that
// the bytes an earlier one failed to write reached the disk.
std::set<Id> damaged;        // files a power cut could have left damaged
// Keyed by the folder's id, each set holding bare names without their path.
std::map<Id, std::set<std::string>> pendingEntries; // names made in a folder since its last sync
// Entries in these folders are not held against a save, see entryNotDurable().
std::set<Id> unsyncable;     // folders the process could not open to sync
std::set<Id> created;        // files made during the run
std::set<Id> overwritten;    // files made before it whose bytes it overwrote
std::vector<std::string> faults;

// Counts the call. True when it is to fail (errno set); ends the process when
// it is to stop there.
bool step(const char* name)
{
    // The number is taken before the name is added, so the first call is 0: with three names
    // recorded already, this call is number 3.
    const long n = static_cast<long>(plan->calls.size());
    plan->calls.emplace_back(name);
    // The pause comes before the real call and before the checks for stopping and failing, so the
    // other process's work is done by the time this call takes effect.
    if (n == plan->pauseAt && plan->pause)
        plan->pause();
    // _exit runs no destructors or exit handlers and flushes no streams, so nothing gets tidied up
    // that a crash would leave behind.
    if (n == plan->stopAt)
        ::_exit(kStopped);
    // A plan whose `failed` stays empty tells the test that the call was never reached. errno is
    // set last because assigning the string may allocate and disturb it.
    if (n == plan->failAt) {
        plan->failed = name;
        errno = static_cast<int>(plan->error);
        return true;
    }
    return false;
}

// Gives nothing when the descriptor cannot be examined; add() and holds() accept that result as it
// is.
std::optional<Id> idOf(int fd)
{
    struct stat st {};
    if (real.fstat(fd, &st) != 0)
        return std::nullopt;
    return Id{st.st_dev, st.st_ino};
}

// stat follows symbolic links, so a link gives the id of the file it leads to.
std::optional<Id> idOf(const std::string& path)
{
    struct stat st {};
    if (real.stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return Id{st.st_dev, st.st_ino};
}

// Also false when fstat fails, so such a descriptor is handled as a file's.
bool isFolder(int fd)
{
    struct stat st {};
    return real.fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".", so there is always a folder to look
// up.
std::string parentOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Call it only after the real call succeeded, or the ledger would hold a name that was never made.
void entryMade(const std::string& path)
{
    if (const auto folder = idOf(parentOf(path)))
        pendingEntries[*folder].insert(nameOf(path));
}

// A name both made and removed since the folder's last sync cancels out: a power cut has nothing
// of it to lose.
void entryGone(const std::string& path)
{
    if (const auto folder = idOf(parentOf(path)))
        pendingEntries[*folder].erase(nameOf(path));
}

// Empty when the name `path` and the names of the folders above it would
// survive a power cut; else the first folder whose entry would not.
std::string entryNotDurable(std::string path)
{
    // For "/a/b/c" this looks for c in /a/b, then b in /a, then a in /, and stops there. A
    // relative path ends at ".". The upper levels matter because a synced file is still lost if a
    // new folder above it is.
    for (;;) {
        const std::string folder = parentOf(path);
        const std::optional<Id> f = idOf(folder);
        // contains() is asked before operator[], which would otherwise add an empty set for each
        // folder looked at.
        if (f && pendingEntries.contains(*f) && pendingEntries[*f].contains(nameOf(path)) && !unsyncable.contains(*f))
            return folder;
        if (folder == "/" || folder == "." || folder == path)
            return {};
        path = folder;
    }
}

// Takes the optional as idOf() returns it, so a failed lookup adds nothing.
void add(std::set<Id>& set, std::optional<Id> id)
{
    if (id)
        set.insert(*id);
}

bool holds(const std::set<Id>& set, std::optional<Id> id)
{
    return id && set.contains(*id);
}

// True when a file made during the run holds exactly `bytes`, durably.
bool durableCopyOf(const std::string& bytes, const std::map<Id, std::string>& madeFiles)
{
    for (const auto& [id, path] : madeFiles) {
        // Matching bytes are not enough: they must be synced with no failed sync or close, and the
        // copy's name must survive too.
        if (dirty.contains(id) || damaged.contains(id) || !entryNotDurable(path).empty())
            continue;
        const int fd = real.open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
        if (fd < 0)
            continue;
        // One byte more than wanted shows up a longer file: for 5 wanted bytes the buffer holds 6,
        // so a file of 9 reads as 6 and does not match.
        std::string held(bytes.size() + 1, '\0');
        const ssize_t n = ::pread(fd, held.data(), held.size(), 0);
        real.close(fd);
        if (n == static_cast<ssize_t>(bytes.size()) && held.compare(0, bytes.size(), bytes) == 0)
            return true;
    }
    return false;
}

// The rename lambda moves an entry to its new path, so durableCopyOf() opens a copy where it now
// stands.
std::map<Id, std::string> madePaths; // files made during the run, by the path they were made at

// Before the first overwrite of a file that was there before the run: its old
// bytes must be kept durably somewhere, or a power cut could lose them.
void beforeOverwrite(int fd)
{
    const std::optional<Id> id = idOf(fd);
    // A file made during the run has no earlier bytes to protect, and one already checked no
    // longer holds its old bytes, so each file is checked once, at its first change.
    if (!id || created.contains(*id) || overwritten.contains(*id))
        return;
    overwritten.insert(*id);
    struct stat st {};
    real.fstat(fd, &st);
    // The descriptor may be open for writing only: read through another.
    const int reader = real.open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC, 0);
    std::string old(static_cast<size_t>(st.st_size), '\0');
    // Anything but the full length counts as unread, since comparing part of the old bytes would
    // prove nothing about a copy.
    const bool read = reader >= 0 && ::pread(reader, old.data(), old.size(), 0) == st.st_size;
    if (reader >= 0)
        real.close(reader);
    if (!read)
        faults.push_back("the test could not read the old bytes");
    else if (!durableCopyOf(old, madePaths))
        faults.push_back("bytes were overwritten with no durable copy of the old ones");
}

// Designated initializers must follow the order in which SystemCalls declares its fields. A field
// left out here would get its default and not the real call.
SystemCalls faulty()
{
    return {
        .open = [](const char* path, int flags, mode_t mode) {
            // Looked up before the open: afterwards a file that O_CREAT made cannot be told from
            // one that was there.
            const bool existed = idOf(path).has_value();
            if (step("open")) {
                // A planned EACCES on opening a folder plays a folder the process may not read. It
                // cannot be synced, so its entries are excused from then on.
                if ((flags & O_DIRECTORY) && errno == EACCES)
                    add(unsyncable, idOf(path));
                return -1;
            }
            const int fd = real.open(path, flags, mode);
            if (fd >= 0 && (flags & O_CREAT) && !existed) {
                add(created, idOf(fd));
                if (auto id = idOf(fd))
                    madePaths[*id] = path;
                entryMade(path);
            }
            return fd;
        },
        .read = [](int fd, void* buffer, size_t size) -> ssize_t {
            return step("read") ? -1 : real.read(fd, buffer, size);
        },
        .pwrite = [](int fd, const void* buffer, size_t size, off_t at) -> ssize_t {
            if (step("pwrite"))
                return -1;
            // Has to come before the write, because it reads the old bytes out of the file itself.
            beforeOverwrite(fd);
            const ssize_t n = real.pwrite(fd, buffer, size, at);
            // A short write dirties the file too; an error or a write of nothing does not.
            if (n > 0)
                add(dirty, idOf(fd));
            return n;
        },
        .write = [](int fd, const void* buffer, size_t size) -> ssize_t {
            return step("write") ? -1 : real.write(fd, buffer, size);
        },
        .fsync = [](int fd) {
            bool fails = step("fsync");
            // This failure comes on top of the planned one and leaves folder syncs alone. The call
            // has been counted by step() either way.
            if (!fails && plan->failFileSyncs && !isFolder(fd)) {
                errno = static_cast<int>(plan->error);
                fails = true;
            }
            if (fails) {
                if (!isFolder(fd))
                    add(damaged, idOf(fd));
                return -1;
            }
            const int r = real.fsync(fd);
            // Syncing a folder settles the names in it, syncing a file settles its bytes; neither
            // does the other's work, so a new file needs both.
            if (r == 0 && isFolder(fd))
                pendingEntries.erase(*idOf(fd));
            else if (r == 0)
                dirty.erase(*idOf(fd));
            return r;
        },
        .fdatasync = [](int fd) {
            if (step("fdatasync")) {
                add(damaged, idOf(fd));
                return -1;
            }
            const int r = real.fdatasync(fd);
            if (r == 0 && !isFolder(fd))
                dirty.erase(*idOf(fd));
            return r;
        },
        .rename = [](const char* from, const char* to) {
            if (step("rename"))
                return -1;
            // Taken before the rename, since afterwards `from` no longer leads to the file.
            const std::optional<Id> id = idOf(from);
            // A power cut after such a rename could leave the final name on a file whose bytes
            // never reached the disk.
            if (holds(dirty, id)) {
                add(damaged, id);
                faults.push_back(std::string("renamed before its bytes were synced: ") + from);
            }
            const int r = real.rename(from, to);
            if (r == 0) {
                // The old name's pending entry gives way to the new one, so the target's folder
                // needs a sync after the rename even if it had one before.
                entryGone(from);
                entryMade(to);
                if (id && madePaths.contains(*id))
                    madePaths[*id] = to;
            }
            return r;
        },
        .ftruncate = [](int fd, off_t size) {
            if (step("ftruncate"))
                return -1;
            // Cutting a file short destroys old bytes as surely as writing over them.
            beforeOverwrite(fd);
            const int r = real.ftruncate(fd, size);
            if (r == 0)
                add(dirty, idOf(fd));
            return r;
        },
        .posix_fallocate = [](int fd, off_t at, off_t size) {
            // posix_fallocate returns its error number and does not report through errno, so the
            // planned error is the return value.
            if (step("posix_fallocate"))
                return static_cast<int>(plan->error);
            beforeOverwrite(fd); // taking room may change the file's length
            const int r = real.posix_fallocate(fd, at, size);
            if (r == 0)
                add(dirty, idOf(fd));
            return r;
        },
        .fstat = [](int fd, struct stat* status) { return step("fstat") ? -1 : real.fstat(fd, status); },
        .stat = [](const char* path, struct stat* status) { return step("stat") ? -1 : real.stat(path, status); },
        .fchown = [](int fd, uid_t owner, gid_t group) { return step("fchown") ? -1 : real.fchown(fd, owner, group); },
        .fchmod = [](int fd, mode_t mode) { return step("fchmod") ? -1 : real.fchmod(fd, mode); },
        .close = [](int fd) {
            // The id and the open flags are read now because the descriptor is gone after the
            // close.
            const std::optional<Id> id = idOf(fd);
            const int flags = ::fcntl(fd, F_GETFL);
            if (step("close")) {
                // Linux closes the descriptor whatever close reports; what was
                // written through it may be lost.
                const int err = errno;
                real.close(fd);
                // A descriptor opened only for reading wrote nothing, so its failed close puts no
                // bytes at risk.
                if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY)
                    add(damaged, id);
                errno = err;
                return -1;
            }
            return real.close(fd);
        },
        .unlink = [](const char* path) {
            if (step("unlink"))
                return -1;
            const int r = real.unlink(path);
            if (r == 0)
                entryGone(path);
            return r;
        },
        .mkdir = [](const char* path, mode_t mode) {
            if (step("mkdir"))
                return -1;
            const int r = real.mkdir(path, mode);
            // The new folder's own name is pending in its parent, which is why entryNotDurable()
            // climbs past the first folder.
            if (r == 0)
                entryMade(path);
            return r;
        },
        .flock = [](int fd, int operation) { return step("flock") ? -1 : real.flock(fd, operation); },
        .renameat2 = [](int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
            if (step("renameat2"))
                return -1;
            const int r = real.renameat2(fromFolder, from, toFolder, to, flags);
            if (r == 0) {
                entryGone(from);
                entryMade(to);
            }
            return r;
        },
        .link = [](const char* from, const char* to) {
            if (step("link"))
                return -1;
            const int r = real.link(from, to);
            if (r == 0)
                entryMade(to);
            return r;
        },
        .opendir = [](const char* path) -> DIR* { return step("opendir") ? nullptr : real.opendir(path); },
        .readdir = [](DIR* folder) -> struct dirent* { return step("readdir") ? nullptr : real.readdir(folder); },
        .closedir = [](DIR* folder) {
            // Freed whatever closedir reports, as close closes.
            const bool fails = step("closedir");
            // Kept across the real closedir, which may change the errno that step() set.
            const int err = errno;
            const int r = real.closedir(folder);
            errno = err;
            return fails ? -1 : r;
        },
    };
}

} // namespace

// The plan must outlive the double. The ledger is emptied first, as an earlier run's entries would
// count against this one, and `real` is filled before the lambdas that call through it are
// installed.
FaultyCalls::FaultyCalls(FaultPlan& p)
{
    plan = &p;
    real = realSystemCalls();
    dirty.clear();
    damaged.clear();
    pendingEntries.clear();
    unsyncable.clear();
    created.clear();
    overwritten.clear();
    madePaths.clear();
    faults.clear();
    systemCalls = faulty();
}

// The table is put back before the plan is dropped, since a call through the double with no plan
// would dereference null.
FaultyCalls::~FaultyCalls()
{
    systemCalls = realSystemCalls();
    plan = nullptr;
}

std::string FaultyCalls::notDurable(const std::string& path) const
{
    // A fault comes first and need not concern `path`: it records a wrong order of steps during
    // the run, which a sound final state does not undo.
    if (!faults.empty())
        return faults.front();
    const std::optional<Id> id = idOf(path);
    if (!id)
        return "it is not there";
    // Asked before `dirty`, because a file whose sync failed is in both sets and the failure is
    // the more telling reason.
    if (damaged.contains(*id))
        return "a sync or close of its bytes failed";
    if (dirty.contains(*id))
        return "its bytes were not synced";
    if (const std::string folder = entryNotDurable(path); !folder.empty())
        return "its folder " + folder + " was not synced";
    return {};
}

// The test loops run once for each pair of call and error, so an entry added here adds a full pass
// over the calls of every scenario.
std::vector<ChosenError> chosenErrors()
{
    return {{"EIO", EIO}, {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG}, {"EACCES", EACCES}};
}

} // namespace tavolin::test
