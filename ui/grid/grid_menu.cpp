// The grid's context menu and its choices (grid_menu.h).
#include "ui/grid/grid_menu.h"

#include "mosaic/mosaic.h"
#include "picture/qt_text.h"
#include "ui/state/settings_table.h"
#include "ui/common/window_literals.h"

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QLocale>
#include <QMenu>

namespace tavolin {

// The move actions are kept by reference, unlike the other lists, so the caller's array has to
// outlive this object.
GridMenu::GridMenu(Window window, QList<QAction*> pictureActions, const std::array<QAction*, 6>& moveActions,
                   QList<QAction*> zoomActions)
    : m_window(std::move(window)), m_pictureActions(std::move(pictureActions)), m_moveActions(moveActions),
      m_zoomActions(std::move(zoomActions))
{
}

// Builds the menu on the first call and returns the same one afterwards. The order of the calls
// below is the order of the entries; state that can change later is refreshed by aboutToShow
// handlers or setting listeners, not by rebuilding.
QMenu* GridMenu::menu()
{
    if (m_gridMenu)
        return m_gridMenu;
    m_gridMenu = new QMenu(m_window.window);
    m_gridMenu->setObjectName(QStringLiteral("gridMenu"));
    addEditEntries(m_gridMenu);
    addDrawingEntries(m_gridMenu);
    addViewEntries(m_gridMenu);
    m_gridMenu->addActions(m_pictureActions);
    m_gridMenu->addSeparator();
    m_diffusion = m_gridMenu->addAction(QStringLiteral("Smooth gradients (error diffusion)"));
    m_diffusion->setObjectName(QStringLiteral("actErrorDiffusion"));
    m_diffusion->setCheckable(true);
    // Set before toggled is connected, so that showing the kept choice doesn't write it back.
    m_diffusion->setChecked(settings::kSmoothGradients.get());
    // Kept between sessions, and by the mosaic preview under the same key.
    QObject::connect(m_diffusion, &QAction::toggled, m_window.window, [this](bool on) {
        m_window.run(literals::kSmoothGradients, [&] { settings::kSmoothGradients.set(on); });
    });
    // The listener and the toggled handler don't chase each other: setChecked with the state the
    // action already has emits nothing, so the round ends there.
    settings::kSmoothGradients.onChange(m_diffusion, [this](bool on) { m_diffusion->setChecked(on); });
    addChatBackgroundEntries(m_gridMenu);
    // Optional, and tested because calling an empty std::function throws.
    if (m_window.addOtherEntries)
        m_window.addOtherEntries(m_gridMenu);
    addKeptGridEntries(m_gridMenu);
    return m_gridMenu;
}

void GridMenu::popup(int cell, const QPoint& globalPosition)
{
    // Remembered in a member because QMenu::popup returns at once; Fill region reads it later,
    // when the entry is chosen.
    m_menuCell = cell;
    menu()->popup(globalPosition);
}

bool GridMenu::errorDiffusion() const
{
    // Until menu() has been called there is no check box, so the answer comes from the setting
    // that the box would start with.
    return m_diffusion ? m_diffusion->isChecked() : settings::kSmoothGradients.get();
}

// Checks the matching action and leaves the unchecking of the former one to the exclusive action
// group. Before symmetryMenu() has built the list this does nothing, and the build reads the
// current symmetry itself.
void GridMenu::showSymmetry(Symmetry s)
{
    for (const auto& [symmetry, action] : m_symmetryActions)
        if (symmetry == s && !action->isChecked())
            action->setChecked(true);
}

// Built once and shared, so the context menu and the menu bar show the same QMenu with the same
// checks.
QMenu* GridMenu::symmetryMenu()
{
    if (m_symmetryMenu)
        return m_symmetryMenu;
    m_symmetryMenu = new QMenu(QStringLiteral("Symmetry"), m_window.window);
    m_symmetryMenu->setObjectName(QStringLiteral("mnuSymmetry"));
    m_symmetryMenu->menuAction()->setObjectName(QStringLiteral("actSymmetry"));
    m_symmetryMenu->setToolTip(QStringLiteral("Every paint, stroke, line, rectangle, fill and text is also painted in its images"));
    auto* group = new QActionGroup(m_symmetryMenu);
    // Indexed by the enum's numeric value, so the names must stay in the order of Symmetry and a
    // new symmetry needs a name here.
    static constexpr const char* kNames[] = {"actSymmetryOff",      "actSymmetryLeftRight", "actSymmetryTopBottom",
                                             "actSymmetryFourWays", "actSymmetryDiagonal",  "actSymmetryHalfTurn",
                                             "actSymmetryQuarterTurn"};
    for (const Symmetry s : kSymmetries) {
        const std::string_view name = symmetryName(s);
        QAction* a = m_symmetryMenu->addAction(fromUtf8(name));
        a->setObjectName(QString::fromLatin1(kNames[static_cast<int>(s)]));
        a->setCheckable(true);
        group->addAction(a);
        // A 2 by 3 grid serves as the probe: a symmetry that doesn't fit it is one that needs a
        // square, and gets the tooltip whatever the present grid is.
        if (!symmetryFits(s, GridSize{2, 3}))
            a->setToolTip(QStringLiteral("On square grids only"));
        m_symmetryActions.emplace_back(s, a);
        // A change of choice emits toggled twice, off for the old action and on for the new one;
        // acting on the second alone sets the symmetry once.
        QObject::connect(a, &QAction::toggled, m_window.window, [this, s](bool on) {
            if (on)
                m_window.run(literals::kSymmetry, [&] { m_window.setSymmetry(s); });
        });
    }
    // The diagonal and the quarter turn are offered on square grids only.
    const auto showState = [this] {
        showSymmetry(m_window.symmetry());
        for (const auto& [symmetry, action] : m_symmetryActions)
            action->setEnabled(symmetryFits(symmetry, m_window.gridSize()));
    };
    showState();
    // Repeated at each opening because the grid may have been resized since, which changes the
    // symmetries that fit.
    QObject::connect(m_symmetryMenu, &QMenu::aboutToShow, m_symmetryMenu, asCommand(literals::kGridMenu, showState));
    return m_symmetryMenu;
}

void GridMenu::addEditEntries(QMenu* menu)
{
    // The keys themselves are the window's shortcuts, which work without the
    // menu; here they are shown where a user finds them.
    QAction* undo = menu->addAction(QStringLiteral("Undo"), m_window.window, asCommand(literals::kUndo, [this] { m_window.historyStep(false); }));
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Redo shares Undo's command literal; the bool passed to historyStep tells the two apart.
    QAction* redo = menu->addAction(QStringLiteral("Redo"), m_window.window, asCommand(literals::kUndo, [this] { m_window.historyStep(true); }));
    redo->setObjectName(QStringLiteral("actRedo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    menu->addSeparator();
    QAction* paste =
        menu->addAction(QStringLiteral("Paste codes"), m_window.window, asCommand(literals::kPaste, [this] { m_window.paste(); }));
    paste->setObjectName(QStringLiteral("actPasteCodes"));
    paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    menu->addSeparator();
    // Without this the actions would claim the same keys as the window's shortcuts, and Qt runs
    // neither of two shortcuts that are ambiguous.
    for (QAction* a : {undo, redo, paste})
        a->setShortcutContext(Qt::WidgetShortcut); // the keys belong to the window and the boxes
    // Whether there is a step to undo or redo is asked as the menu opens, not followed while it is
    // closed.
    QObject::connect(menu, &QMenu::aboutToShow, m_window.window, asCommand(literals::kGridMenu, [this, undo, redo] {
        undo->setEnabled(m_window.canStep(false));
        redo->setEnabled(m_window.canStep(true));
    }));
}

// Adds what paints or moves cells. Fill region takes its cell from m_menuCell at the moment it is
// chosen, so popup or aimAt must have set it by then; before either, it is cell 0.
void GridMenu::addDrawingEntries(QMenu* menu)
{
    QAction* fill = menu->addAction(QStringLiteral("Fill region"), m_window.window, asCommand(literals::kGridClick, [this] {
                                        m_window.fillRegion(m_menuCell);
                                    }));
    fill->setObjectName(QStringLiteral("actFillRegion"));
    fill->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space));
    fill->setShortcutContext(Qt::WidgetShortcut); // the key is the focused grid box's
    menu->addMenu(symmetryMenu());
    menu->addActions(m_window.drawingActions);
    // No submenu is made for an empty list, which is the default, so that no dead entry shows.
    if (!m_window.selectionActions.isEmpty()) {
        QMenu* selection = new QMenu(QStringLiteral("Selection"), m_window.window);
        selection->setObjectName(QStringLiteral("mnuSelection"));
        selection->menuAction()->setObjectName(QStringLiteral("actSelection"));
        selection->addActions(m_window.selectionActions);
        menu->addMenu(selection);
    }
    menu->addSeparator();
    // These are the caller's own actions, added rather than copied, so their text, keys and
    // enabled state are the same wherever else they appear.
    for (QAction* a : m_moveActions)
        menu->addAction(a);
    menu->addSeparator();
}

// Adds the grid's size, the zoom and the optional trace menu. The menu bar's action is looked up
// by object name once, while the menu is built, so it has to exist under the window by then to be
// included.
void GridMenu::addViewEntries(QMenu* menu)
{
    // The grid's size and how large it shows.
    QAction* size = menu->addAction(QStringLiteral("Grid size..."), m_window.window,
                                    asCommand(literals::kGridSize, [this] { m_window.chooseGridSize(); }));
    size->setObjectName(QStringLiteral("actGridSize"));
    size->setToolTip(QStringLiteral("Columns and rows, 1 to 100 each (Ctrl+Z undoes it)"));
    menu->addActions(m_zoomActions);
    if (m_window.traceMenu)
        menu->addMenu(m_window.traceMenu);
    // The way back to a hidden menu bar.
    if (QAction* bar = m_window.window->findChild<QAction*>(QStringLiteral("actShowMenuBar")))
        menu->addAction(bar);
    menu->addSeparator();
}

void GridMenu::addChatBackgroundEntries(QMenu* menu)
{
    // The mosaic preview chooses it too; the same choice, kept between sessions.
    QMenu* chat = menu->addMenu(QStringLiteral("Chat background"));
    chat->setObjectName(QStringLiteral("mnuChatBackground"));
    chat->setToolTip(QStringLiteral("What the grid, Save picture, Copy as picture and mosaics are drawn on"));
    auto* group = new QActionGroup(chat);
    // Makes one checkable entry in the exclusive group, so that checking any of the three unchecks
    // the others.
    const auto entry = [&](const char* name, const QString& caption) {
        QAction* a = chat->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        group->addAction(a);
        return a;
    };
    QAction* light = entry("actBackgroundLight", QStringLiteral("Light"));
    QAction* dark = entry("actBackgroundDark", QStringLiteral("Dark"));
    QAction* colour = entry("actBackgroundColour", QStringLiteral("Colour..."));
    // Light and Dark are checked when the kept colour equals their constant exactly; any other
    // colour falls to the Colour entry.
    const auto showKept = [this, light, dark, colour] {
        const std::uint32_t kept = m_window.chatBackground();
        (kept == kLightBackground ? light : kept == kDarkBackground ? dark : colour)->setChecked(true);
    };
    showKept();
    // The new value is ignored and the colour read again through the window, so this and the first
    // showing follow one path.
    settings::kMosaicBackground.onChange(chat, [showKept](const QString&) { showKept(); });
    // Connected to triggered, which the user's choice emits but setChecked doesn't, so showKept
    // can move the check without setting the background again.
    QObject::connect(light, &QAction::triggered, chat, [this] {
        m_window.run(literals::kChatBackground, [&] { m_window.setChatBackground(kLightBackground); });
    });
    QObject::connect(dark, &QAction::triggered, chat, [this] {
        m_window.run(literals::kChatBackground, [&] { m_window.setChatBackground(kDarkBackground); });
    });
    QObject::connect(colour, &QAction::triggered, chat, [this, showKept] {
        const QColor chosen = QColorDialog::getColor(QColor::fromRgb(m_window.chatBackground()), m_window.window,
                                                     QStringLiteral("Chat Background"));
        // A cancelled dialog returns an invalid colour. For a valid one the mask drops the alpha
        // byte that rgb() puts on top: 0xFF336699 is stored as 0x336699.
        if (chosen.isValid())
            m_window.run(literals::kChatBackground, [&] { m_window.setChatBackground(chosen.rgb() & 0xFFFFFF); });
        // Choosing Colour has already moved the check there, so after a cancel it must go back,
        // for instance to Light.
        showKept(); // a cancelled dialog leaves the choice as it was
    });
}

void GridMenu::addKeptGridEntries(QMenu* menu)
{
    menu->addSeparator();
    QAction* restore = menu->addAction(QStringLiteral("Restore unsaved grid"), m_window.window,
                                       asCommand(literals::kLoadFile, [this] {
                                           // The window may have no kept grid store, so the
                                           // pointer is tested when the entry is chosen, as it is
                                           // in the other entries here.
                                           if (KeptGrid* kept = m_window.kept())
                                               kept->restore();
                                       }));
    restore->setObjectName(QStringLiteral("actRestoreUnsaved"));
    // Every other grid a window kept and did not save, newest first.
    QMenu* older = menu->addMenu(QStringLiteral("Older unsaved grids"));
    older->setObjectName(QStringLiteral("menuOlderUnsaved"));
    auto when = [](const PastGrid& grid) {
        return QLocale().toString(grid.kept, QLocale::ShortFormat);
    };
    // Reads the list anew and fits both entries to it. With three grids, Restore stands for the
    // first and the submenu lists the other two; with one, the submenu is hidden; with none, both
    // are.
    auto show = [this, restore, older, when] {
        const std::vector<PastGrid> grids = m_window.kept() ? m_window.kept()->pastGrids() : std::vector<PastGrid>();
        restore->setVisible(!grids.empty());
        if (!grids.empty())
            restore->setToolTip(QStringLiteral("Brings back the grid a window had not saved when it ended, kept ") +
                                when(grids.front()));
        // The submenu owns the actions added below, so clearing it deletes those of the last
        // opening and they don't pile up.
        older->clear();
        // Starts at 1 because grid 0, the newest, is already offered by the Restore entry.
        for (size_t k = 1; k < grids.size(); ++k) {
            // Copied for the handler to keep, since the list is gone when this function returns
            // and the entry is chosen later.
            const std::string path = grids[k].path;
            older->addAction(QStringLiteral("Kept ") + when(grids[k]), m_window.window,
                             asCommand(literals::kLoadFile, [this, path] {
                                 if (KeptGrid* kept = m_window.kept())
                                     kept->restore(path);
                             }));
        }
        older->menuAction()->setVisible(grids.size() > 1);
    };
    QObject::connect(menu, &QMenu::aboutToShow, restore, asCommand(literals::kGridMenu, show));
    // Run once now as well, so that visibility and tooltip are right before the menu has first
    // been opened.
    show();
}

} // namespace tavolin
