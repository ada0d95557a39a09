#pragma once

#include "base/threads.h"
#include "editor/editor.h"
#include "session/kept_grids.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavolin {

class Session;

// Keeps the grid being composed in the state folder as it changes, so that
// closing the window or a crash loses nothing: two seconds after the first
// edit since it was last kept (so never more often, and a run of edits is
// kept while it goes on), written crash-safely off the window's thread (a
// LatestJobWorker: only the grid as it stands when the writer is free is
// written) so that no stroke waits for a disk, and at once when the keeper
// ends (the window closes). A grid that is fresh, or that is what was last
// saved or loaded, has nothing unsaved: then nothing is kept. Each window
// keeps its own file and never touches another running window's
// (KeptGridFiles).
//
// Grids kept by windows no longer running are offered for restoring, newest
// first (start-up itself stays a fresh grid); once restored, one is offered
// no more in this session, and its file goes once the grid is saved as it
// was restored, or when the window closes holding it as it was restored
// (then this window's own kept grid holds it). One that cannot be loaded is
// told once, offered no more, and set aside as unreadablePath(), never
// removed. Past grids are read through the session, as a grid file is
// loaded.
class KeptGrid : public QObject, private EditorObserver {
public:
    // Keeps the grid of `session`'s editor in `folder` (windowStateFolder()
    // in the window).
    KeptGrid(Session& session, std::string folder, QObject* parent = nullptr);
    ~KeptGrid() override;
    KeptGrid(const KeptGrid&) = delete;
    KeptGrid& operator=(const KeptGrid&) = delete;

    // The grid is now what a file holds (it was saved or loaded).
    void gridSaved();
    // Whether a grid kept by a window no longer running is there to restore.
    bool canRestore();
    // Those grids, newest first, with when each was kept (restored ones and
    // those another running window offers left out).
    std::vector<PastGrid> pastGrids();
    // Brings a past grid (the newest, or the one at `path`) into the editor,
    // as one undo step; a file that cannot be loaded is told as a load tells
    // it (Session::restoreKept). True when done.
    bool restore();
    bool restore(const std::string& path);
    // Keeps the grid now, and returns once it is written.
    void keepNow();

    // This window's kept grid.
    std::string keptPath() const { return m_files.ownPath(); }
    // Where the first past grid that could not be loaded is set aside
    // (later ones are numbered).
    std::string unreadablePath() const { return m_files.unreadablePath(); }

private:
    // What the writer did: the grid it was given (nothing: remove the kept
    // grid) and whether the file now holds it.
    struct Written {
        std::optional<GridState> grid;
        bool done = false;
    };
    using Writer = LatestJobWorker<Written>;

    void gridEdited(const GridChange& change, std::string_view label) override;
    // What to keep of the grid as it is now: the grid (a copy that shares
    // its codes), or nothing.
    std::optional<GridState> wanted() const;
    // Asks the writer to bring the kept grid up to the grid as it stands once
    // the writer is free.
    void keepSoon();
    // The job that writes the grid as it stands now, unless the kept grid
    // holds that already (none).
    Writer::Job writing();

    Session& m_session;
    Editor& m_editor;
    KeptGridFiles m_files;
    GridState m_fresh;
    std::optional<GridState> m_saved;
    // Past grids restored and not yet saved as they were restored, by path.
    std::map<std::string, GridState> m_restored;
    QTimer m_timer;
    // What the kept grid's file holds, as far as known: the grid the writer
    // last delivered.
    std::optional<GridState> m_last;
    bool m_known = false;
    Writer m_writer; // last, so that it ends before what its jobs use
};

} // namespace tavolin
