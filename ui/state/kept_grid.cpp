#include "ui/state/kept_grid.h"

#include <system_error>

namespace tavolin {

namespace {

// How long after an edit the grid is kept (and so how much a crash can lose).
constexpr int kKeepAfterMs = 2000;

} // namespace

KeptGrid::KeptGrid(Editor& editor, std::string folder, QObject* parent)
    : QObject(parent), m_editor(editor), m_files(std::move(folder)), m_fresh(editor.state())
{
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
    // A past grid this window holds as it was restored is in this window's
    // own kept file now: the one file is enough.
    try {
        if (m_known && m_last) {
            for (const auto& [path, grid] : m_restored) {
                if (grid == m_editor.state())
                    m_files.remove(path);
            }
        }
    } catch (const std::exception&) { // short of memory: both files stay, nothing lost
    }
}

void KeptGrid::gridSaved()
{
    m_saved = m_editor.state();
    // A past grid, restored and now in a file as it was restored, is kept
    // no more; one edited before the save stays.
    for (auto it = m_restored.begin(); it != m_restored.end();) {
        if (it->second == *m_saved) {
            m_files.remove(it->first);
            it = m_restored.erase(it);
        } else {
            ++it;
        }
    }
    m_timer.stop();
    hand(wanted(), false);
}

std::vector<PastGrid> KeptGrid::pastGrids()
{
    std::vector<PastGrid> grids = m_files.pastGrids();
    std::erase_if(grids, [this](const PastGrid& g) { return m_restored.contains(g.path); });
    return grids;
}

bool KeptGrid::canRestore()
{
    return !pastGrids().empty();
}

bool KeptGrid::restore(WarningBox& warnings)
{
    const std::vector<PastGrid> grids = pastGrids();
    return !grids.empty() && restore(grids.front().path, warnings);
}

bool KeptGrid::restore(const std::string& path, WarningBox& warnings)
{
    if (m_restored.contains(path))
        return false;
    if (const Status loaded = m_files.load(path, m_editor); failed(loaded)) {
        warnings.show(failureOf(loaded), literals::kLoadFile);
        // A grid refused once is refused again: it is offered no more, and its
        // file goes aside under a name that says so, kept for the user. Short
        // of memory, it stays on offer.
        if (failureOf(loaded).number != kErrOutOfMemory)
            m_files.setAside(path);
        return false;
    }
    // The past grid's file stays (an undo could take the grid away again)
    // until the grid is saved as it was restored; this window keeps it
    // meanwhile as its own.
    m_restored.emplace(path, m_editor.state());
    keepNow();
    return true;
}

void KeptGrid::keepNow()
{
    m_timer.stop();
    hand(wanted(), true);
}

void KeptGrid::gridEdited(const GridChange&, std::string_view)
{
    // Started by the first edit of a run and left to run by the rest, so
    // that edits closer together than the timer still get kept.
    if (!m_timer.isActive())
        m_timer.start();
}

std::optional<std::string> KeptGrid::wanted() const
{
    const GridState& now = m_editor.state();
    if (now == m_fresh || (m_saved && now == *m_saved))
        return std::nullopt;
    return KeptGridFiles::bytesOf(now);
}

void KeptGrid::hand(std::optional<std::string> bytes, bool wait)
{
    if (m_files.folder().empty())
        return;
    if (!m_writer.joinable()) {
        write(std::move(bytes));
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

void KeptGrid::write(std::optional<std::string> bytes)
{
    // Nothing to tell the user here: a grid that cannot be kept is still in
    // the window, and the next change tries again.
    if (m_known && bytes == m_last)
        return;
    m_known = bytes ? m_files.keep(*bytes) : m_files.discard();
    m_last = std::move(bytes); // the grid's file is held once, not copied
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
            write(std::move(bytes));
        } catch (const std::exception&) { // short of memory: tried again at the next change
            m_known = false;
        }
        lock.lock();
        m_written = handed;
        m_changed.notify_all();
    }
}

} // namespace tavolin
