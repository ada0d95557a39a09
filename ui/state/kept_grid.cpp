#include "ui/state/kept_grid.h"

#include "files/file_service.h"
#include "gridfile/grid_format.h"
#include "gridfile/gridfile.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace tavolin {

namespace {

// How long after an edit the grid is kept (and so how much a crash can lose).
constexpr int kKeepAfterMs = 2000;

} // namespace

std::string windowStateFolder()
{
#ifdef _WIN32
    const QString base = qEnvironmentVariable("LOCALAPPDATA");
#else
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(base)) {
        const QString home = qEnvironmentVariable("HOME");
        base = QDir::isAbsolutePath(home) ? home + QStringLiteral("/.local/state") : QString();
    }
#endif
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        return {};
    return QFile::encodeName(QDir(base).filePath(QStringLiteral("tavolin"))).toStdString();
}

KeptGrid::KeptGrid(Editor& editor, std::string folder, QObject* parent)
    : QObject(parent), m_editor(editor), m_folder(std::move(folder)), m_fresh(editor.state())
{
    if (!m_folder.empty()) {
        // The grid a past session kept goes aside, where this session's
        // keeping leaves it alone; one moved aside earlier and never restored
        // stays unless a newer one takes its place.
        std::error_code ignored;
        if (std::filesystem::exists(keptPath(), ignored))
            std::filesystem::rename(keptPath(), pastPath(), ignored);
        m_pastThere = std::filesystem::is_regular_file(pastPath(), ignored);
    }
    m_timer.setSingleShot(true);
    m_timer.setInterval(kKeepAfterMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        try {
            hand(wanted(), false);
        } catch (const std::exception&) { // short of memory: tried again at the next change
        }
    });
    m_editor.addObserver(this);
    try {
        m_writer = std::thread([this] { writeLoop(); });
    } catch (const std::system_error&) {
        // No thread to be had: the grid is written where it is handed.
    }
}

KeptGrid::~KeptGrid()
{
    m_editor.removeObserver(this);
    try {
        keepNow();
    } catch (const std::exception&) { // short of memory: what was kept last stays
    }
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_writer.joinable())
        m_writer.join();
}

std::string KeptGrid::keptPath() const
{
    return m_folder + "/unsaved.tvl";
}

std::string KeptGrid::pastPath() const
{
    return m_folder + "/unsaved-before.tvl";
}

void KeptGrid::gridSaved()
{
    m_saved = m_editor.state();
    // The past session's grid, restored and now in a file, is kept no more.
    if (m_restored && *m_restored == *m_saved) {
        std::error_code ignored;
        std::filesystem::remove(pastPath(), ignored);
        m_restored.reset();
    }
    m_timer.stop();
    hand(wanted(), false);
}

bool KeptGrid::canRestore() const
{
    return m_pastThere;
}

bool KeptGrid::restore(WarningBox& warnings)
{
    if (!m_pastThere)
        return false;
    if (const Status loaded = loadGridFile(m_editor, pastPath()); failed(loaded)) {
        warnings.show(failureOf(loaded), literals::kLoadFile);
        // A grid refused once is refused again: it is offered no more, and its
        // file goes aside under a name that says so, kept for the user. Short
        // of memory, it stays on offer.
        if (failureOf(loaded).number != kErrOutOfMemory)
            setPastAside();
        return false;
    }
    // The past grid's file stays (an undo could take the grid away again)
    // until the grid is saved as it was restored; this session keeps it
    // meanwhile as its own.
    m_restored = m_editor.state();
    m_pastThere = false;
    keepNow();
    return true;
}

std::string KeptGrid::unreadablePath() const
{
    return m_folder + "/unsaved-unreadable.tvl";
}

void KeptGrid::setPastAside()
{
    m_pastThere = false;
    // Never over an earlier one: the first free of unsaved-unreadable.tvl,
    // unsaved-unreadable-2.tvl, ... (and where none is free, it stays).
    std::error_code ignored;
    for (int n = 1; n <= 100; ++n) {
        const std::string aside =
            n == 1 ? unreadablePath() : m_folder + "/unsaved-unreadable-" + std::to_string(n) + ".tvl";
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ignored)))
            continue;
        std::filesystem::rename(pastPath(), aside, ignored);
        return;
    }
}

void KeptGrid::keepNow()
{
    m_timer.stop();
    hand(wanted(), true);
}

void KeptGrid::gridEdited(const GridChange&, std::string_view)
{
    if (!m_timer.isActive())
        m_timer.start();
}

std::optional<std::string> KeptGrid::wanted() const
{
    const GridState& now = m_editor.state();
    if (now == m_fresh || (m_saved && now == *m_saved))
        return std::nullopt;
    return writeGridFile(now);
}

void KeptGrid::hand(std::optional<std::string> bytes, bool wait)
{
    if (m_folder.empty())
        return;
    if (!m_writer.joinable()) {
        write(bytes);
        return;
    }
    std::unique_lock lock(m_mutex);
    m_bytes = std::move(bytes);
    m_pending = true;
    const unsigned long mine = ++m_handed;
    m_changed.notify_all();
    if (wait)
        m_changed.wait(lock, [&] { return m_written >= mine; });
}

void KeptGrid::write(const std::optional<std::string>& bytes)
{
    // Nothing to tell the user here: a grid that cannot be kept is still in
    // the window, and the next change tries again.
    if (m_known && bytes == m_last)
        return;
    std::error_code ignored;
    if (bytes) {
        std::filesystem::create_directories(m_folder, ignored);
        m_known = !failed(writeFileAtomically(keptPath(), *bytes));
    } else {
        m_known = std::filesystem::remove(keptPath(), ignored) || !ignored;
    }
    m_last = bytes;
}

void KeptGrid::writeLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_pending || m_stop; });
        if (!m_pending)
            return;
        std::optional<std::string> bytes = std::move(m_bytes);
        const unsigned long handed = m_handed;
        m_pending = false;
        lock.unlock();
        try {
            write(bytes);
        } catch (const std::exception&) { // short of memory: tried again at the next change
            m_known = false;
        }
        lock.lock();
        m_written = handed;
        m_changed.notify_all();
    }
}

} // namespace tavolin
