#pragma once

// "Trace picture...": a picture shown under the grid's cells, scaled to the
// grid whatever its size, at the opacity chosen, for painting over it by
// hand. It is the window's only: the output text, the grid files and Save
// picture never see it. The picture chosen, its opacity and whether it shows
// are kept between sessions; a picture that cannot be read any longer is
// left out quietly. The kept picture is read off the window's thread, so
// that the window opens at once (a picture of many megapixels, or one on a
// mount that does not answer), and shown when it arrives.

#include "base/threads.h"

#include <QImage>
#include <QList>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QAction;
class QMenu;
class QWidget;

namespace tavolin {

class FileDialogBackend;
class GridWidget;
class WarningBox;

class TracePicture {
public:
    using Runner = std::function<void(std::string_view literal, const std::function<void()>& work)>;
    // The opacities offered, in percent.
    static constexpr int kOpacities[] = {25, 50, 75, 100};
    // The most pixels a side the picture is held at (a larger one is scaled down).
    static constexpr int kMaxSide = 4096;

    TracePicture(QWidget& window, GridWidget& grid, FileDialogBackend& dialogs, WarningBox& warnings, Runner run);

    // The grid menu's submenu: "Trace picture...", "Show trace picture",
    // the opacities and "Remove trace picture".
    QMenu* menu();

    // Asks for a picture and traces it.
    void choose();
    // Traces the picture in the file `path` (its bytes): false, with the
    // failure in the warning box, when it cannot be read.
    bool trace(const std::string& path);
    void setOpacity(int percent);
    void setShown(bool on);
    void remove();

    // Whether the kept picture is still being read.
    bool reading() const { return m_reading.busy(); }
    // Waits for it, and shows it now.
    void waitForPicture() { m_reading.wait(); }

    bool has() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }
    int opacity() const { return m_opacity; }
    bool shown() const { return m_shown; }

private:
    void show(); // the grid shows what is chosen
    bool read(const std::string& path); // shown; told when it cannot be
    // The kept picture, once read (nothing when it cannot be).
    void arrived(std::optional<QImage> image);
    void refreshMenu();

    QWidget& m_window;
    GridWidget& m_grid;
    FileDialogBackend& m_dialogs;
    WarningBox& m_warnings;
    Runner m_run;
    std::string m_path;
    int m_opacity = 50;
    bool m_shown = true;
    QMenu* m_menu = nullptr;
    QAction* m_show = nullptr;
    QAction* m_remove = nullptr;
    QList<QAction*> m_opacityActions;
    std::string m_kept; // the kept picture, while it is read and not replaced
    LatestJobWorker<std::optional<QImage>> m_reading;
};

} // namespace tavolin
