#pragma once

#include "dialogs/cdlg.h"
#include "dialogs/qt_file_dialog.h"
#include "editor/editor.h"
#include "editor/gestures.h"
#include "editor/history.h"
#include "picture/emoji_pictures.h"
#include "picture/pictures.h"
#include "session/session.h"
#include "ui/grid/drawing_tools.h"
#include "ui/emoji/emoji_choice.h"
#include "ui/files/file_commands.h"
#include "ui/grid/grid_menu.h"
#include "ui/grid/grid_widget.h"
#include "ui/grid/selection_commands.h"
#include "ui/state/kept_grid.h"
#include "ui/window/output_box.h"
#include "ui/mosaic/picture_commands.h"
#include "ui/common/twips.h"
#include "ui/common/window_command.h"
#include "ui/common/warning_box.h"
#include "ui/common/window_literals.h"
#include "ui/window/window_sizing.h"

#include <QWidget>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QMenuBar;
class QMenu;
class QLineEdit;
class QPushButton;
class QShortcut;

namespace tavolin {

class ChatCopy;
class TracePicture;
class CustomEmojiFolders;
class MenuBar;
class EmojiPicker;
class PictureBox;
struct BoxAction;

// The main window. Owns the session (the palette, the editor model, its
// history, the emoji pictures, the mosaics) and mirrors it: clicks become
// editor operations or the session's commands, and what the editor reports
// changed is redrawn. The boxes never hold the truth.
class frmMAIN : public QWidget, private EditorObserver {
    Q_OBJECT
public:
    // `warnings` and `dialogs` default to the real ones (a modal box over
    // this window, Qt's file dialogs); tests may pass their own.
    explicit frmMAIN(Palette palette, WarningBox* warnings = nullptr, FileDialogBackend* dialogs = nullptr);
    ~frmMAIN() override;

    Editor& editor() { return *m_editor; }
    History& history() { return *m_history; }
    WarningBox& warnings() { return *m_warnings; }

    // Loads a grid file as the Load command does once a file is chosen (a
    // failure shows the warning box). For files dropped or named at start.
    void loadFile(const QString& path);
    // The same for a name as bytes, as the command line gives it.
    void loadFile(const std::string& path);

    // The window's area below the menu bar, which holds the controls at
    // their designed places; the whole window while the bar is hidden.
    QWidget* clientArea() const { return m_client; }
    // The menu bar (menu_bar.h), and "Show menu bar" (Ctrl+Shift+M).
    QMenuBar* menuBar() const;
    bool menuBarShown() const;
    void setMenuBarShown(bool on);
    // Says what a command did, for a few seconds, at the menu bar's right end.
    void tell(const QString& word);
    QLabel* actionWord() const;

    // The controls, by their names.
    std::array<PictureBox*, kPaletteSize> picICON{};
    GridWidget* picVAL = nullptr; // the grid, in the area it scrolls and zooms in
    GridArea* gridArea = nullptr;
    PictureBox* picCURRENT = nullptr;
    QLabel* lblLABEL = nullptr;
    QLineEdit* txtCURRENT = nullptr;
    OutputBox* txtOUT = nullptr;
    QPushButton* cmdCLEAR = nullptr;
    QPushButton* cmdFILL = nullptr;
    QPushButton* cmdCLEARMATCH = nullptr;
    QPushButton* cmdSAVE = nullptr;
    QPushButton* cmdLOAD = nullptr;
    QPushButton* cmdTOGGLE = nullptr;
    QPushButton* cmdCOPY = nullptr;

    // The output box's text as the user sees it, each line ended by CR LF.
    QString outputBoxText() const;

    // Copy: clears the clipboard and puts the output box's text on it.
    void copyToClipboard();
    // Copy as emoji: the output box's text with every palette code turned
    // into its emoji (Ctrl+Shift+C, and in the output box's context menu).
    void copyAsEmoji();
    // Ctrl+Shift+C: copies for the chat last chosen in the grid menu's "Copy
    // for"; Copy as emoji while that is the classic output text.
    void copyForLastTarget();
    ChatCopy& chatCopy() { return *m_chatCopy; }
    CustomEmojiFolders& customEmoji() { return *m_customEmoji; }
    // The picture commands (picture_commands.h): Save picture (Ctrl+E) and
    // Copy as picture (Ctrl+Shift+E), Make from picture (Ctrl+M) and the
    // mosaic of a picture dropped on the grid, and Paste into the grid
    // (Ctrl+V wherever the focus is but in the two text boxes), each also in
    // the grid menu.
    void savePicture() { m_pictures->savePicture(); }
    void copyAsPicture() { m_pictures->copyAsPicture(); }
    void makeFromPicture() { m_pictures->makeFromPicture(); }
    void makeMosaicFrom(const QString& path) { m_pictures->makeMosaicFrom(path); }
    // Cells copied in this program float where they are pasted (the cell
    // under the pointer, else the focused one); anything else is pasted as
    // before.
    void pasteIntoGrid();
    // The rectangular selection and its commands.
    SelectionCommands& selection() { return *m_selection; }
    // The picture under the grid to trace ("Trace picture" in the grid menu).
    TracePicture& trace() { return *m_trace; }
    // A flip or shift: of the selected cells when there are any, else of the
    // whole picture.
    void rearrangeGrid(Rearrangement r);
    // The mosaic preview while it is open (Make from picture, a picture
    // pasted or dropped on the grid), else null.
    MosaicPreview* mosaicPreview() const
    {
        MosaicPreview* preview = m_pictures->preview();
        return preview && preview->isVisible() ? preview : nullptr;
    }

    // Every emoji beside the palette: the picker (Ctrl+., "More emoji..."
    // in the grid menu), made when first opened, and the emoji's pictures.
    void openEmojiPicker() { m_emoji->openEmojiPicker(); }
    EmojiPicker* emojiPicker() const { return m_emoji->emojiPicker(); }
    // Makes emoji `index` of the table the current selection: the palette
    // entry whose picture it is, or else its text and picture.
    void chooseEmoji(int index) { m_emoji->chooseEmoji(index); }
    EmojiPictures& emojiPictures() { return m_session->emojiPictures(); }
    Session& session() { return *m_session; }

    // The grid's context menu (Shift+right click on a grid box, the menu key
    // or Shift+F10).
    QMenu* gridMenu() { return m_gridMenu->menu(); }
    // The grid kept in the state folder, and the past ones it offers.
    KeptGrid* keptGrid() { return m_kept.get(); }
    // Whether mosaics carry each cell's colour error to the next cells.
    bool errorDiffusion() const { return m_gridMenu && m_gridMenu->errorDiffusion(); }
    // Whether mosaics choose among every emoji ("Use every emoji", kept in
    // the user's settings) or the palette's pictures only.
    bool everyEmoji()
    {
        gridMenu(); // the menu holds the choice
        return m_emoji->everyEmoji();
    }

    // The symmetry painted with: every paint, stroke, line, rectangle,
    // region fill and text is also painted in its images (Left and right is
    // mirror painting across the grid's vertical centre line), the axes shown
    // over the grid. The grid menu's Symmetry submenu; kept between sessions.
    Symmetry symmetry() const { return m_gestures->symmetry(); }
    void setSymmetry(Symmetry s);
    bool mirrorPainting() const { return m_gestures->mirror(); }
    // The lines over the grid that show the axes (hidden while no symmetry
    // uses them).
    QWidget* mirrorAxis() const { return picVAL->mirrorAxis(); }
    QWidget* horizontalAxis() const { return picVAL->horizontalAxis(); }

    // The zoom of the grid: Ctrl+plus, Ctrl+minus, Ctrl+wheel over the grid,
    // Ctrl+0 for the actual size, and Fit to the window, each in the grid menu.
    void zoomIn() { gridArea->zoomBy(1); }
    void zoomOut() { gridArea->zoomBy(-1); }
    void zoomToActualSize() { gridArea->actualSize(); }
    void zoomToFit() { gridArea->fit(); }
    // "Grid size..." in the grid menu: the dialog, then the grid at the size
    // chosen, as one undo step.
    void chooseGridSize();
    // Ctrl+C on the grid with cells selected: they are copied (true).
    bool copySelectedCells();
    // "Text..." (Ctrl+Shift+T) in the grid menu: the dialog, then its text drawn
    // (drawText).
    void askForText();
    // A line of text in a pixel font painted with the current emoticon from
    // the focused cell, the cells around its letters with `background` when
    // given, and with the symmetry's images: one undo step. False when the
    // font is not one built in or cannot draw the text.
    bool drawText(const std::string& text, const std::string& font, const std::optional<std::string>& background);
    // The window's size at the grid's present size and actual zoom: the
    // specified geometry at the two specified sizes.
    QSize naturalSize() const { return m_sizing->naturalSize(); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Tab and Shift+Tab, from any control: the Current: box reached that way
    // has its text selected, so that typing replaces it. Qt's line edit does
    // so only when the focus arrives while the window is active; a Tab taken
    // before the window is (as the first key after start can be) would leave
    // the caret at the end.
    bool focusNextPrevChild(bool next) override;

private:
    // The boundary of each of the window's commands (base/failure.h):
    // memory that runs short anywhere below ends the command with 7 Out of
    // memory, shown with `literal`; the grid stays as it was, a drawing
    // gesture under way ends, and the window goes on.
    template<typename Work>
    void command(std::string_view literal, const Work& work)
    {
        if (const Status ran = runWithinBoundary(*m_editor, work); failed(ran))
            commandFailed(failureOf(ran), literal);
    }
    // A slot that runs `work` as a command.
    template<typename Work>
    auto asCommand(std::string_view literal, Work work)
    {
        return [this, literal, work] { command(literal, work); };
    }
    void commandFailed(const Failure& failure, std::string_view literal) noexcept;

    void buildControls(const QFont& outputFont);
    void setTabOrder();
    // The window's commands, from one table (frmmain_commands.cpp), and the
    // menu bar that shows them.
    void buildCommands();
    void buildMenuBar();
    void placeMenuBar(); // the bar and the area below it, for the window's size
    // Help: every key and mouse gesture, and About.
    void showKeyboardShortcuts();
    void showAbout();
    void load(); // the window's Load event
    // A grid a past session left unsaved: offered at the menu bar's end.
    void offerKeptGrid();

    // What a click, key or drag on a palette or grid box means.
    void paletteBoxActed(const BoxAction& action);
    void gridBoxActed(const BoxAction& action);

    void buildMenus();
    bool overGrid(const QPoint& position) const { return picVAL->cellAtGlobal(mapToGlobal(position)) >= 0; }
    void historyStep(bool redo); // the grid's undo or redo

    // EditorObserver
    void cellsChanged(const CellSet& cells) override;
    void layoutChanged() override;
    void outputTextChanged() override;
    void selectionChanged() override;

    std::unique_ptr<Session> m_session;
    std::unique_ptr<EmojiChoice> m_emoji; // the picker and its glue
    std::unique_ptr<QtWarningBox> m_ownWarnings;
    std::unique_ptr<QtFileDialogBackend> m_ownDialogs;
    WarningBox* m_warnings;
    FileDialogBackend* m_dialogs;
    Editor* m_editor = nullptr;   // the session's
    History* m_history = nullptr; // the session's
    std::unique_ptr<DrawingTools> m_drawing; // the gestures, their previews, mirror painting
    DrawingGestures* m_gestures = nullptr;    // the drawing tools'
    std::unique_ptr<PictureCommands> m_pictures;
    std::unique_ptr<WindowSizing> m_sizing; // the window's size for its grid, the places in it
    std::unique_ptr<GridMenu> m_gridMenu;
    std::unique_ptr<SelectionCommands> m_selection;
    std::unique_ptr<TracePicture> m_trace;
    QAction* m_actSavePicture = nullptr;
    QAction* m_actCopyAsPicture = nullptr;
    QAction* m_actMakeFromPicture = nullptr;
    QAction* m_actCopyAsEmoji = nullptr;
    QAction* m_actMoreEmoji = nullptr;
    QAction* m_actText = nullptr;
    ChatCopy* m_chatCopy = nullptr; // "Copy for" and the background emoji
    CustomEmojiFolders* m_customEmoji = nullptr;
    std::unique_ptr<KeptGrid> m_kept; // the grid kept in the state folder
    QWidget* m_client = nullptr;      // the area below the menu bar
    MenuBar* m_menuBar = nullptr;
    std::array<QAction*, 6> m_moveActions{}; // the flips and shifts
    QList<QAction*> m_zoomActions;           // zoom in and out, actual size, fit
};

} // namespace tavolin
