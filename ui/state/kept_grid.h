#pragma once

#include "editor/editor.h"
#include "session/kept_grids.h"

#include <QObject>
#include <QTimer>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tavolin {

// Keeps the grid being composed in the state folder as it changes, so that
// closing the window or a crash loses nothing: two seconds after the first
// edit since it was last kept (so never more often, and a run of edits is
// kept while it goes on), written crash-safely on a thread of its own so
// that no stroke waits for a disk, and at once when the keeper ends (the
// window closes). A grid that is fresh, or that is what was last saved or
// loaded, has nothing unsaved: then nothing is kept. Each window keeps its
// own file and never touches another running window's (KeptGridFiles).
//
// Grids kept by windows no longer running are offered for restoring, newest
// first (start-up itself stays a fresh grid); once restored, one is offered
// no more in this session, and its file goes once the grid is saved as it
// was restored, or when the window closes holding it as it was restored
// (then this window's own kept grid holds it). One that cannot be loaded is
// told once, offered no more, and set aside as unreadablePath(), never
// removed.
class KeptGrid : public QObject, private EditorObserver {
public:
    // `folder` is where the grid is kept (windowStateFolder() in the window).
    KeptGrid(Editor& editor, std::string folder, QObject* parent = nullptr);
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
    // as one undo step; a file that cannot be loaded is reported as a load
    // is. True when done.
    bool restore(WarningBox& warnings);
    bool restore(const std::string& path, WarningBox& warnings);
    // Keeps the grid now, and returns once it is written.
    void keepNow();

    // This window's kept grid.
    std::string keptPath() const { return m_files.ownPath(); }
    // Where the first past grid that could not be loaded is set aside
    // (later ones are numbered).
    std::string unreadablePath() const { return m_files.unreadablePath(); }

private:
    void gridEdited(const GridChange& change, std::string_view label) override;
    // What to keep of the grid as it is now: its file's bytes, or nothing.
    std::optional<std::string> wanted() const;
    void hand(std::optional<std::string> bytes, bool wait);
    void writeLoop();
    // Writes or removes the kept grid, unless it holds that already.
    void write(std::optional<std::string> bytes);

    Editor& m_editor;
    KeptGridFiles m_files;
    GridState m_fresh;
    std::optional<GridState> m_saved;
    // Past grids restored and not yet saved as they were restored, by path.
    std::map<std::string, GridState> m_restored;
    QTimer m_timer;

    // Between the window's thread and the writer.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_pending = false;
    std::optional<std::string> m_bytes; // nothing: remove the kept grid
    unsigned long m_handed = 0, m_written = 0;
    bool m_stop = false;
    std::thread m_writer; // none when no thread could start
    // What the kept grid's file holds, as far as known (the writer's own).
    std::optional<std::string> m_last;
    bool m_known = false;
};

} // namespace tavolin
