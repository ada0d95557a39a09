#include "session/kept_grids.h"

#include "files/file_service.h"
#include "gridfile/grid_format.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace tavolin {

namespace {

// A path of the file service's as Qt's (for the lock): UTF-8 on Windows, the
// bytes of the name as Qt decodes names elsewhere.
QString decoded(const std::string& path)
{
#ifdef _WIN32
    return QString::fromUtf8(path);
#else
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

// The lock beside a kept grid: its name with ".lock" for ".tvl".
std::string lockOf(const std::string& grid)
{
    return grid.substr(0, grid.size() - 4) + ".lock";
}

// A lock a window holds for as long as it runs (a crashed one's is stale at
// once); none when it is taken, or cannot be made (`permission`: the folder
// may not be written).
std::unique_ptr<QLockFile> lockFor(const std::string& path, bool* permission = nullptr)
{
    auto lock = std::make_unique<QLockFile>(decoded(path));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (permission)
            *permission = lock->error() == QLockFile::PermissionError;
        return nullptr;
    }
    return lock;
}

} // namespace

std::string windowStateFolder()
{
    return stateFolder();
}

KeptGridFiles::KeptGridFiles(std::string folder) : m_folder(std::move(folder))
{
    if (m_folder.empty())
        return;
    // Named by the time, the process and the window's number in it, so that
    // no two windows ever share a name.
    static std::atomic<int> windows{0};
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    m_own = "unsaved-" + stamp.toStdString() + "-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
            std::to_string(++windows);
    (void)makeFolders(m_folder);
    // Without the lock (a folder that cannot be written) the grid is still
    // kept where it can be: better kept and offered too soon than lost.
    m_lock = lockFor(m_folder + "/" + m_own + ".lock");
}

KeptGridFiles::~KeptGridFiles() = default;

std::string KeptGridFiles::bytesOf(const GridState& grid)
{
    return writeGridFile(grid, GridFileType::BlanksKept);
}

std::string KeptGridFiles::ownPath() const
{
    return m_folder + "/" + m_own + ".tvl";
}

bool KeptGridFiles::keep(std::string_view bytes) const
{
    if (m_folder.empty())
        return false;
    (void)makeFolders(m_folder); // where it was taken away meanwhile
    return !failed(writeFileAtomically(ownPath(), bytes));
}

bool KeptGridFiles::discard() const
{
    if (m_folder.empty())
        return false;
    return !failed(removeFile(ownPath()));
}

std::vector<PastGrid> KeptGridFiles::pastGrids()
{
    std::vector<PastGrid> grids;
    if (m_folder.empty())
        return grids;
    // A folder that cannot be read offers nothing; memory that runs short
    // ends the command (an exception), as anywhere.
    const Result<std::vector<std::string>> names = regularFilesIn(m_folder, "unsaved", ".tvl");
    if (failed(names))
        return grids;
    for (const std::string& name : std::get<std::vector<std::string>>(names)) {
        if (name.starts_with("unsaved-unreadable") || name == m_own + ".tvl")
            continue;
        const std::string path = m_folder + "/" + name;
        if (m_refused.contains(path))
            continue;
        std::unique_ptr<QLockFile> lock;
        if (!m_held.contains(path)) {
            bool readOnly = false;
            lock = lockFor(lockOf(path), &readOnly);
            // A running window's, or one another window offers; in a folder
            // that may not be written no window keeps a grid or holds one,
            // and what is there is offered all the same.
            if (!lock && !readOnly)
                continue;
        }
        // Gone meanwhile (a window that ended with nothing unsaved): not
        // offered, and its lock let go.
        const Result<std::chrono::system_clock::time_point> written = modificationTime(path);
        if (failed(written))
            continue;
        if (lock)
            m_held.emplace(path, std::move(lock));
        const auto since1970 = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::get<std::chrono::system_clock::time_point>(written).time_since_epoch());
        grids.push_back({path, QDateTime::fromMSecsSinceEpoch(since1970.count())});
    }
    std::stable_sort(grids.begin(), grids.end(),
                     [](const PastGrid& a, const PastGrid& b) { return a.kept > b.kept; });
    return grids;
}

void KeptGridFiles::remove(const std::string& path)
{
    (void)removeFile(path);
    m_held.erase(path);
}

std::string KeptGridFiles::unreadablePath() const
{
    return m_folder + "/unsaved-unreadable.tvl";
}

void KeptGridFiles::setAside(const std::string& path)
{
    // Never over an earlier one, however lately made; where none of the
    // names can be taken, it stays (offered no more by this window, and
    // again by a later one).
    for (int n = 1; n <= 100; ++n) {
        const std::string aside =
            n == 1 ? unreadablePath() : m_folder + "/unsaved-unreadable-" + std::to_string(n) + ".tvl";
        if (!failed(moveWithoutReplacing(path, aside))) {
            m_held.erase(path);
            return;
        }
    }
    m_refused.insert(path);
}

} // namespace tavolin
