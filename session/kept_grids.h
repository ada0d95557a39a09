#pragma once

// The unsaved grids windows keep in the state folder, so that closing a
// window or a crash loses nothing: the files and their locks. When and what
// to keep is the window's (ui/state/kept_grid.h); a past grid is loaded
// through the session (Session::restoreKept).

#include "base/failure.h"
#include "editor/editor.h"

#include <QDateTime>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class QLockFile;

namespace tavolin {

// The user's state folder (stateFolder()) for the window's own files, a path
// as the file service takes paths. Empty when none can be named.
std::string windowStateFolder();

// A grid kept by a window that is no longer running: one to restore.
struct PastGrid {
    std::string path;
    QDateTime kept; // when it was last written
};

// The kept grids of one window and the past grids it offers. Each window
// keeps its grid in a file of its own, unsaved-STAMP-PID-N.tvl (N: its
// number in its process), beside the lock unsaved-STAMP-PID-N.lock that it
// holds while it runs (a QLockFile: the
// lock of a window that crashed is known stale by its process and taken
// over). A kept grid whose lock no running window holds is a past grid; the
// window that lists it takes its lock, so that one window at a time offers
// it and no other touches it, until that window removes it (it was saved as
// restored), sets it aside (it could not be loaded) or ends (it stays for
// the next). The files of earlier versions, unsaved.tvl and
// unsaved-before.tvl, are past grids too. Every file is made, listed,
// removed and set aside through the file service (files/file_service.h),
// its paths as that service takes them; only the locks are Qt's.
class KeptGridFiles {
public:
    // Takes this window's lock in `folder` (made when missing); an empty
    // folder keeps nothing and offers nothing.
    explicit KeptGridFiles(std::string folder);
    ~KeptGridFiles();
    KeptGridFiles(const KeptGridFiles&) = delete;
    KeptGridFiles& operator=(const KeptGridFiles&) = delete;

    // The bytes a grid is kept as: its blank cells kept and "0" and "1" as
    // codes (GridFileType::BlanksKept), so that it loads back as it was.
    static std::string bytesOf(const GridState& grid);

    const std::string& folder() const { return m_folder; }
    // This window's kept grid.
    std::string ownPath() const;
    // Writes this window's kept grid whole (crash-safely, as a save) or
    // removes it; whether that was done. Only ever this window's file: safe
    // on a thread of its own while the window lists and loads past grids.
    bool keep(std::string_view bytes) const;
    bool discard() const;

    // Every past grid there is now, newest first, each held for this window
    // from now on (those another running window offers are left out).
    std::vector<PastGrid> pastGrids();
    // A past grid done with: its file removed (it is saved), or set aside
    // under unreadablePath() (it cannot be loaded; the first free of
    // unsaved-unreadable.tvl, unsaved-unreadable-2.tvl, ..., never over
    // another file). Either way it is listed no more.
    void remove(const std::string& path);
    void setAside(const std::string& path);
    std::string unreadablePath() const;

private:
    std::string m_folder;
    std::string m_own; // the name of this window's files, without the ending
    std::unique_ptr<QLockFile> m_lock;
    std::map<std::string, std::unique_ptr<QLockFile>> m_held; // past grids, by path
    std::set<std::string> m_refused; // past grids that could not be set aside
};

} // namespace tavolin
