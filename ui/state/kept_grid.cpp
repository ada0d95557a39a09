#include "ui/state/kept_grid.h"

#include "session/session.h"

#include <QMetaObject>

namespace tavolin {

namespace {

// How long after an edit the grid is kept (and so how much a crash can lose).
constexpr int kKeepAfterMs = 2000;

} // namespace

KeptGrid::KeptGrid(Session& session, std::string folder, QObject* parent)
    : QObject(parent), m_session(session), m_editor(session.editor()), m_files(std::move(folder)),
      m_fresh(m_editor.state()),
      m_writer([this](std::function<void()> call) { QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection); },
               [this](Written written) {
                   m_last = std::move(written.grid);
                   m_known = written.done;
               })
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kKeepAfterMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { keepSoon(); });
    m_editor.addObserver(this);
}

KeptGrid::~KeptGrid()
{
    m_editor.removeObserver(this);
    try {
        keepNow();
    } catch (const std::exception&) { // short of memory: what was kept last stays
    }
    // A past grid this window holds as it was restored is in this window's
    // own kept file now, when that file holds the grid as it stands (short
    // of memory, the last write may not have been made): the one file is
    // enough.
    try {
        if (m_known && m_last && *m_last == m_editor.state()) {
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
    keepSoon();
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

bool KeptGrid::restore()
{
    const std::vector<PastGrid> grids = pastGrids();
    return !grids.empty() && restore(grids.front().path);
}

bool KeptGrid::restore(const std::string& path)
{
    if (m_restored.contains(path) || !m_session.restoreKept(m_files, path))
        return false;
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
    // The write under way, if any, ends first; then the grid as it stands
    // now is written, and waited for.
    m_writer.wait();
    m_writer.start([this] { return writing(); });
    m_writer.wait();
}

void KeptGrid::keepSoon()
{
    m_writer.start([this] { return writing(); });
}

void KeptGrid::gridEdited(const GridChange&, std::string_view)
{
    // Started by the first edit of a run and left to run by the rest, so
    // that edits closer together than the timer still get kept.
    if (!m_timer.isActive())
        m_timer.start();
}

std::optional<GridState> KeptGrid::wanted() const
{
    const GridState& now = m_editor.state();
    if (now == m_fresh || (m_saved && now == *m_saved))
        return std::nullopt;
    return now;
}

KeptGrid::Writer::Job KeptGrid::writing()
{
    if (m_files.folder().empty())
        return {};
    try {
        std::optional<GridState> grid = wanted();
        if (m_known && grid == m_last)
            return {};
        // The file's bytes are made on the writer's thread, from a copy of
        // the grid that shares its codes. Nothing to tell the user of a grid
        // that cannot be kept: it is still in the window, and the next
        // change tries again.
        return [files = &m_files, grid = std::move(grid)]() mutable {
            Written written;
            try {
                written.done = grid ? files->keep(KeptGridFiles::bytesOf(*grid)) : files->discard();
            } catch (const std::exception&) { // short of memory
            }
            written.grid = std::move(grid);
            return written;
        };
    } catch (const std::exception&) { // short of memory: tried again at the next change
        return {};
    }
}

} // namespace tavolin
