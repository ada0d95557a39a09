#pragma once

#include "editor/editor.h"

#include <QObject>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tavolin {

// The user's state folder for the window's own files:
// $XDG_STATE_HOME/tavolin (~/.local/state/tavolin; on Windows
// %LOCALAPPDATA%\tavolin). Empty when none can be named.
std::string windowStateFolder();

// Keeps the grid being composed in the state folder as it changes, so that
// closing the window or a crash loses nothing: a few seconds after an edit
// (never more often), written crash-safely on a thread of its own so that no
// stroke waits for a disk, and at once when the keeper ends (the window
// closes). A grid that is fresh, or that is what was last saved or loaded,
// has nothing unsaved: then nothing is kept.
//
// The grid a past session kept is moved aside when the keeper starts (start-
// up itself stays a fresh grid) and offered for restoring; once restored it
// is offered no more in this session, and its file goes once the grid is
// saved as it was restored (or a later session's kept grid takes its place).
// One that cannot be loaded is told once, offered no more, and set aside as
// unreadablePath(), never removed.
class KeptGrid : public QObject, private EditorObserver {
public:
    // `folder` is where the grid is kept (windowStateFolder() in the window).
    KeptGrid(Editor& editor, std::string folder, QObject* parent = nullptr);
    ~KeptGrid() override;
    KeptGrid(const KeptGrid&) = delete;
    KeptGrid& operator=(const KeptGrid&) = delete;

    // The grid is now what a file holds (it was saved or loaded).
    void gridSaved();
    // Whether a past session's unsaved grid is there to restore.
    bool canRestore() const;
    // Brings the past session's grid into the editor, as one undo step; a
    // file that cannot be loaded is reported as a load is. True when done.
    bool restore(WarningBox& warnings);
    // Keeps the grid now, and returns once it is written.
    void keepNow();

    // The kept grid of this session, and the past session's.
    std::string keptPath() const;
    std::string pastPath() const;
    // Where a past grid that could not be loaded is set aside (the first of
    // them; later ones are numbered).
    std::string unreadablePath() const;

private:
    void gridEdited(const GridChange& change, std::string_view label) override;
    // What to keep of the grid as it is now: its file's bytes, or nothing.
    std::optional<std::string> wanted() const;
    void hand(std::optional<std::string> bytes, bool wait);
    void writeLoop();
    // The past grid, refused by a load, is offered no more and kept aside.
    void setPastAside();
    // Writes or removes the kept grid, unless it holds that already.
    void write(const std::optional<std::string>& bytes);

    Editor& m_editor;
    std::string m_folder;
    GridState m_fresh;
    std::optional<GridState> m_saved;
    std::optional<GridState> m_restored; // the past grid, once restored
    bool m_pastThere = false;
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
