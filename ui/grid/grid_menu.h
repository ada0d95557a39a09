#pragma once

// The grid's context menu (Shift+right click on a grid box, the menu key or
// Shift+F10) and its choices: undo, redo and paste codes with their keys;
// fill region, the Symmetry submenu, the flips and shifts; the picture commands
// and error diffusion; the entries the window adds of its other rooms (the
// emoji, custom emoji and chat copies');
// the grid's size and zoom; "Restore unsaved grid". Made when first asked for.

#include "editor/drawing.h"
#include "ui/common/warning_box.h"
#include "ui/common/window_command.h"
#include "ui/state/kept_grid.h"

#include <QList>
#include <QPoint>

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace tavolin {

class GridMenu {
public:
    // What the menu's entries do in the window.
    struct Window {
        QWidget* window;
        // Runs `work` as one of the window's commands, `literal` naming it.
        CommandRunner run;
        std::function<void(bool redo)> historyStep;
        std::function<bool(bool redo)> canStep;
        std::function<void()> paste;
        std::function<void(int cell)> fillRegion;
        std::function<Symmetry()> symmetry;
        std::function<void(Symmetry)> setSymmetry;
        std::function<GridSize()> gridSize;
        std::function<KeptGrid*()> kept;
        // The chat's background as kept (0xRRGGBB), and as chosen: kept,
        // and shown on the grid.
        std::function<std::uint32_t()> chatBackground;
        std::function<void(std::uint32_t background)> setChatBackground;
        std::function<void()> chooseGridSize; // "Grid size..."
        // Shown after the Symmetry submenu ("Text..."), and in a Selection
        // submenu after them.
        QList<QAction*> drawingActions = {};
        QList<QAction*> selectionActions = {};
        // "Trace picture", after the zoom.
        QMenu* traceMenu = nullptr;
        // The entries of the window's other rooms (the emoji's, the custom
        // emoji's, Copy for's), added after the chat's background.
        std::function<void(QMenu* menu)> addOtherEntries = {};
    };
    GridMenu(Window window, QList<QAction*> pictureActions, const std::array<QAction*, 6>& moveActions,
             QList<QAction*> zoomActions = {});

    QMenu* menu();
    // Opens the menu on grid box `cell`, which Fill region then fills.
    void popup(int cell, const QPoint& globalPosition);
    // The cell Fill region fills when chosen from another menu (the menu bar's).
    void aimAt(int cell) { m_menuCell = cell; }
    // Whether mosaics carry each cell's colour error to the next cells.
    bool errorDiffusion() const;
    // The Symmetry submenu's check shows `s`.
    void showSymmetry(Symmetry s);
    // The Symmetry submenu, as the menu bar shows it too.
    QMenu* symmetryMenu();

private:
    // A slot that runs `work` as a command; the work is held as the
    // function the command takes, so that running it allocates nothing
    // outside the command's boundary.
    template<typename Work>
    auto asCommand(std::string_view literal, Work work)
    {
        return [this, literal, work = std::function<void()>(std::move(work))] { m_window.run(literal, work); };
    }
    void addEditEntries(QMenu* menu);
    void addDrawingEntries(QMenu* menu);
    void addKeptGridEntries(QMenu* menu);
    void addChatBackgroundEntries(QMenu* menu);
    void addViewEntries(QMenu* menu);

    Window m_window;
    QList<QAction*> m_pictureActions;
    const std::array<QAction*, 6>& m_moveActions;
    QList<QAction*> m_zoomActions;
    QMenu* m_gridMenu = nullptr;
    QAction* m_diffusion = nullptr;
    QMenu* m_symmetryMenu = nullptr;
    std::vector<std::pair<Symmetry, QAction*>> m_symmetryActions;
    int m_menuCell = 0; // the grid box the menu was opened on
};

} // namespace tavolin
