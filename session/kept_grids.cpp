#include "session/kept_grids.h"

#include "files/file_service.h"
#include "gridfile/grid_format.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

namespace tavolin {

namespace fs = std::filesystem;

namespace {

QString decoded(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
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
    const std::string folder = stateFolder();
#ifdef _WIN32
    // The file service names it in UTF-8; the kept grid's paths go through
    // QFile's encoding (the code page std::filesystem takes narrow names in).
    if (!folder.empty())
        return QFile::encodeName(QString::fromUtf8(folder)).toStdString();
#endif
    return folder;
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
    std::error_code ignored;
    fs::create_directories(m_folder, ignored);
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
    std::error_code ignored;
    fs::create_directories(m_folder, ignored);
    return !failed(writeFileAtomically(ownPath(), bytes));
}

bool KeptGridFiles::discard() const
{
    if (m_folder.empty())
        return false;
    std::error_code error;
    return fs::remove(ownPath(), error) || !error;
}

std::vector<PastGrid> KeptGridFiles::pastGrids()
{
    std::vector<PastGrid> grids;
    if (m_folder.empty())
        return grids;
    // Listed by Qt, which reports memory that runs short as the command's
    // failure (the error-code forms of std::filesystem end the program).
    const QStringList names = QDir(decoded(m_folder))
                                  .entryList({QStringLiteral("unsaved*.tvl")}, QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QString& entry : names) {
        const std::string name = QFile::encodeName(entry).toStdString();
        if (name.starts_with("unsaved-unreadable") || name == m_own + ".tvl")
            continue;
        const std::string path = m_folder + "/" + name;
        if (m_refused.contains(path))
            continue;
        std::error_code ignored;
        if (!m_held.contains(path)) {
            bool readOnly = false;
            std::unique_ptr<QLockFile> lock = lockFor(lockOf(path), &readOnly);
            // A running window's, or one another window offers; in a folder
            // that may not be written no window keeps a grid or holds one,
            // and what is there is offered all the same.
            if (!lock && !readOnly)
                continue;
            // Gone meanwhile: a window that ended with nothing unsaved.
            if (!fs::is_regular_file(path, ignored))
                continue;
            if (lock)
                m_held.emplace(path, std::move(lock));
        } else if (!fs::is_regular_file(path, ignored)) {
            continue;
        }
        grids.push_back({path, QFileInfo(decoded(path)).lastModified()});
    }
    std::stable_sort(grids.begin(), grids.end(),
                     [](const PastGrid& a, const PastGrid& b) { return a.kept > b.kept; });
    return grids;
}

void KeptGridFiles::remove(const std::string& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
    m_held.erase(path);
}

std::string KeptGridFiles::unreadablePath() const
{
    return m_folder + "/unsaved-unreadable.tvl";
}

void KeptGridFiles::setAside(const std::string& path)
{
    // Never over an earlier one; where none of the names can be taken, it
    // stays (offered no more by this window, and again by a later one).
    std::error_code ignored;
    for (int n = 1; n <= 100; ++n) {
        const std::string aside =
            n == 1 ? unreadablePath() : m_folder + "/unsaved-unreadable-" + std::to_string(n) + ".tvl";
        if (fs::exists(fs::symlink_status(aside, ignored)))
            continue;
        fs::rename(path, aside, ignored);
        if (!ignored) {
            m_held.erase(path);
            return;
        }
    }
    m_refused.insert(path);
}

} // namespace tavolin
