/*
 * Builds the main window, turns what the user does in it into work on the session's editor, and
 * shows the editor's changes. Signals, box actions and drops are wrapped as commands with a
 * literal that names them to the warning box; the work changes the editor, which answers through
 * the observer methods near the end, and those update the grid, the output box and the current
 * code. The constructor's order matters: session, controls, the helpers built on those controls,
 * then observing, and only then the first grid.
 */
#include "ui/window/frmmain.h"

#include "ui/emoji/custom_emoji_folders.h"
#include "ui/state/settings.h"
#include "ui/chat/clipboard.h"
#include "ui/window/control_descriptions.h"
#include "ui/emoji/emoji_text.h"
#include "ui/files/file_commands.h"
#include "ui/files/file_drops.h"
#include "ui/mosaic/mosaic_choices.h"
#include "ui/window/focus_moves.h"
#include "ui/window/text_box_keys.h"
#include "ui/common/picture_box.h"
#include "ui/window/window_fonts.h"
#include "ui/window/trace_picture.h"

#include <QMenuBar>

#include <QApplication>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QShortcut>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavolin {

namespace {

// Places are given in twips from the parent's top-left corner; each of the four numbers is turned
// into pixels by itself.
void place(QWidget* w, float left, float top, float width, float height)
{
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace

// Either pointer may be null: the window then makes its own warning box or file dialogs and owns
// them. One passed in stays the caller's and must outlive the window, which goes on using it
// through a plain pointer.
frmMAIN::frmMAIN(Palette palette, WarningBox* warnings, FileDialogBackend* dialogs)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMAIN"));
    if (!warnings) {
        m_ownWarnings = std::make_unique<QtWarningBox>(this);
        warnings = m_ownWarnings.get();
    }
    if (!dialogs) {
        m_ownDialogs = std::make_unique<QtFileDialogBackend>();
        dialogs = m_ownDialogs.get();
    }
    m_warnings = warnings;
    m_dialogs = dialogs;
    // The palette is moved into the session here, so from this line on it is read through the
    // session or the editor, never from the parameter.
    m_session = std::make_unique<Session>(std::move(palette), *m_warnings, Session::Drawing::Pictures,
                                          Session::Undo::Recorded);
    m_editor = &m_session->editor();
    m_customEmoji = new CustomEmojiFolders(this, *m_session, [this](std::string_view literal,
                                                                  const std::function<void()>& work) {
        command(literal, work);
    });
    m_history = &m_session->history();
    // Arriving pictures change how cells look, not what they hold, so the refill runs outside the
    // recorded history and leaves no step to undo.
    m_customEmoji->setPicturesArrived([this] { m_history->unrecorded([this] { m_editor->FillPicsFromTags(); }); });
    m_emoji = std::make_unique<EmojiChoice>(
        this, *m_editor, m_session->emojiPictures(), *m_customEmoji,
        [this](std::string_view literal, const std::function<void()>& work) { command(literal, work); });
    // The last callback uses picVAL, which buildControls makes later; it is read when the callback
    // runs, so the callback must not be called before then.
    m_pictures = std::make_unique<PictureCommands>(
        this, *m_session, [this] { m_customEmoji->waitForFolders(); }, *m_dialogs,
        [this](std::uint32_t background) { picVAL->setBackground(chatBackgroundColour(background)); });

    m_pictures->setTell([this](const QString& word) { tell(word); });
    setWindowTitle(QStringLiteral("Tavolin-- by Vennaby"));
    setWindowIcon(loadWindowIcon());
    const WindowFonts fonts = windowFonts();
    setFont(fonts.window);
    // The controls and the menu bar come before the sizing and drawing helpers, which take
    // references to them.
    buildControls(fonts.output);
    buildMenuBar();
    m_sizing = std::make_unique<WindowSizing>(*this, *menuBar(), *m_client, *picVAL, *gridArea, *txtOUT);
    m_drawing = std::make_unique<DrawingTools>(*this, *m_editor, *picVAL);
    m_gestures = &m_drawing->gestures();
    setTabOrder();
    buildMenus();
    setAcceptDrops(true);
    auto* textBoxDrops = new TextBoxDrops(this, [this](const QString& grid) {
        command(literals::kLoadFile, [&] { loadFile(grid); });
    });
    txtCURRENT->installEventFilter(textBoxDrops);
    // A scroll area gets its drops at its viewport, so the filter goes there and not on the output
    // box itself.
    txtOUT->viewport()->installEventFilter(textBoxDrops);
    // Observing starts once m_sizing and m_drawing exist, because layoutChanged uses both
    // unchecked, and before load(), so that the first grid reaches the controls through the same
    // callbacks as later changes.
    m_editor->addObserver(this);
    load();
    m_history->clear(); // start-up is nothing to undo
    // Made after the fresh grid is laid out, so the edits of start-up never reach the keeper.
    // Until this line m_kept is null, which is why loadFile checks it.
    m_kept = std::make_unique<KeptGrid>(*m_session, windowStateFolder());
    offerKeptGrid();
    txtOUT->setFocus();
    // Settings that could not be read are told once the window shows.
    if (const QString notice = takeSettingsNotice(); !notice.isEmpty())
        QTimer::singleShot(0, this, [this, notice] { m_warnings->inform(notice.toStdString()); });
}

// The keeper holds references to the session and its editor, and the drawing tools were built on
// the editor and the grid widget. They are ended by hand while all of these still stand: the
// session goes later with the members, and the child widgets later still, in QWidget's destructor.
frmMAIN::~frmMAIN()
{
    m_kept.reset(); // the grid kept one last time
    m_selection.reset();
    m_trace.reset();
    m_drawing.reset();
    m_editor->removeObserver(this);
}

// Needs the session and the editor, but none of the helpers made after it. The slots connected
// here may name such helpers, m_kept for one, because they look them up only when they run.
void frmMAIN::buildControls(const QFont& outputFont)
{
    // The controls stand in the area below the menu bar, at their places
    // from its top-left corner.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    // One number k is the palette index, the box's index and its place in picICON; paletteBoxActed
    // passes it straight back to the editor as the entry chosen.
    for (int k = 0; k < kPaletteSize; ++k) {
        const PaletteEntry& e = m_session->palette().entry(k);
        auto* box = new PictureBox(k, QAccessible::Button, m_client);
        box->setObjectName(QStringLiteral("picICON(%1)").arg(k));
        // Palette places are 360 twips apart from a margin of 120: an entry in column 2, row 1
        // stands at left 840, top 480.
        place(box, 120.0f + 360.0f * static_cast<float>(e.column), 120.0f + 360.0f * static_cast<float>(e.row),
              kCellTwips, kCellTwips);
        box->setPicture(e.picture);
        connect(box, &PictureBox::acted, this, [this](const BoxAction& action) {
            command(literals::kPaletteClick, [&] { paletteBoxActed(action); });
        });
        picICON[static_cast<size_t>(k)] = box;
    }

    lblLABEL = new QLabel(QStringLiteral("Current:"), m_client);
    lblLABEL->setObjectName(QStringLiteral("lblLABEL"));
    place(lblLABEL, 120, 2280, 855, 255);

    txtCURRENT = new QLineEdit(m_client);
    txtCURRENT->setObjectName(QStringLiteral("txtCURRENT"));
    place(txtCURRENT, 1080, 2280, 375, 285);
    txtCURRENT->setTextMargins(0, 0, 0, 0);
    drawEmojiWhole(txtCURRENT);
    // The label names the box for screen readers.
    lblLABEL->setBuddy(txtCURRENT);
    // Every change of the box's text, typed, pasted or undone, is the current code.
    connect(txtCURRENT, &QLineEdit::textChanged, this, [this](const QString& text) {
        command(literals::kCurrentChange, [&] { m_editor->setCurrentCode(text.toStdString()); });
    });

    // The index -1 matches no palette entry. The box only shows the current picture, and its
    // actions are not connected.
    picCURRENT = new PictureBox(-1, QAccessible::Graphic, m_client);
    picCURRENT->setObjectName(QStringLiteral("picCURRENT"));
    place(picCURRENT, 1560, 2280, kCellTwips, kCellTwips);

    auto button = [this](const char* name, const char* caption, float left, float top, float width) {
        auto* b = new QPushButton(QString::fromUtf8(caption), m_client);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setDefault(false);
        place(b, left, top, width, 375);
        return b;
    };
    cmdCLEAR = button("cmdCLEAR", "&Clear All", 2040, 2280, 975);
    cmdFILL = button("cmdFILL", "Fill blanks with current.", 120, 2760, 2895);
    cmdCLEARMATCH = button("cmdCLEARMATCH", "Clear items matching current.", 120, 3240, 2895);
    cmdSAVE = button("cmdSAVE", "Save this macro.", 120, 3720, 2895);
    cmdLOAD = button("cmdLOAD", "Load a saved macro.", 120, 4200, 2895);
    cmdTOGGLE = button("cmdTOGGLE", "Toggle Grid Size.", 120, 4680, 2895);
    cmdCOPY = button("cmdCOPY", "Copy to Clipboard.", 120, 5160, 2895);
    connect(cmdCLEAR, &QPushButton::clicked, this, asCommand(literals::kClearClick, [this] { m_editor->clearAll(); }));
    connect(cmdFILL, &QPushButton::clicked, this, asCommand(literals::kFillClick, [this] { m_editor->fillBlanks(); }));
    connect(cmdCLEARMATCH, &QPushButton::clicked, this,
            asCommand(literals::kClearMatchClick, [this] { m_editor->clearMatching(); }));
    connect(cmdTOGGLE, &QPushButton::clicked, this, asCommand(literals::kToggleClick, [this] { m_editor->toggle(); }));
    connect(cmdCOPY, &QPushButton::clicked, this, asCommand(literals::kCopyClick, [this] {
        copyToClipboard();
        const QString rows = QString::number(m_editor->gridSize().rows);
        tell(QStringLiteral("Copied the output text, %1 rows").arg(rows));
    }));
    connect(cmdLOAD, &QPushButton::clicked, this, asCommand(literals::kLoadFile, [this] {
        std::string chosen;
        // Only a load that returns true marks the grid as held by a file; otherwise the keeper
        // goes on treating it as unsaved. Saving below follows the same rule.
        if (LoadCommand(*m_session, *m_dialogs, this, &chosen)) {
            m_kept->gridSaved();
            tell(QStringLiteral("Loaded ") + fileNameOf(chosen));
        }
    }));
    connect(cmdSAVE, &QPushButton::clicked, this, asCommand(literals::kSaveFile, [this] {
        std::string chosen;
        if (SaveCommand(*m_session, *m_dialogs, this, &chosen)) {
            m_kept->gridSaved();
            tell(QStringLiteral("Saved ") + fileNameOf(chosen));
        }
    }));

    // The grid: one widget painting its cells, in an area that scrolls and
    // zooms it; placed with the output box once the Load event lays it out.
    picVAL = new GridWidget(*m_editor);
    picVAL->setBackground(chatBackgroundColour(keptChatBackground())); // the chat's, as mosaics were made for
    gridArea = new GridArea(picVAL, m_client);
    // The zoom, said while zooming.
    connect(gridArea, &GridArea::zoomed, this, [this](int side) {
        // The percentage is a whole-number division, rounded down; a side equal to kActualCellSide
        // reads 100%.
        tell(QStringLiteral("Zoom %1%: cells of %2 pixels").arg(side * 100 / kActualCellSide).arg(side));
    });
    connect(picVAL, &GridWidget::acted, this, [this](const BoxAction& action) {
        // The kind of action picks the literal, so a failed paste is told as a paste and not as a
        // grid click.
        command(action.kind == BoxAction::Paste ? literals::kPaste : literals::kGridClick,
                [&] { gridBoxActed(action); });
    });

    txtOUT = new OutputBox(outputFont, m_client);
    txtOUT->setObjectName(QStringLiteral("txtOUT"));
    txtOUT->setCodeLengths([this](int row, std::vector<std::uint32_t>& lengths) {
        const int columns = m_editor->columns();
        // A row outside the grid gives false and leaves the lengths as they were.
        if (row < 0 || row >= m_editor->rows())
            return false;
        lengths.clear();
        // Cells are numbered row by row: at 12 columns, row 1 is cells 12 to 23. Each length
        // counts the bytes of the code as stored, not its characters.
        for (int i = row * columns; i < (row + 1) * columns; ++i) {
            const std::string& code = m_editor->cell(i).code;
            lengths.push_back(std::uint32_t(code.empty() ? 2 : code.size())); // a blank is ":)"
        }
        return true;
    });
    // It has no label on screen; screen readers name it.
    txtOUT->setAccessibleName(QStringLiteral("Output text"));
    const RectF& out = m_editor->layout().outputBox;
    place(txtOUT, out.left, out.top, out.width, out.height);

    describeControls(*this);
    // Called by hand because the window does not observe the editor yet; without it the current
    // code, its picture and its name would stay unset until the next change.
    selectionChanged();
}

void frmMAIN::setTabOrder()
{
    // lblLABEL stands second in the order but a label takes no focus.
    std::vector<QWidget*> order = {txtOUT,  txtCURRENT, cmdCLEAR, cmdFILL,  cmdCLEARMATCH,
                                   cmdCOPY, cmdSAVE,    cmdLOAD,  cmdTOGGLE};
    // The blank entry is left out here and put at the very end. The loop stops at kBlankEntry, so
    // it relies on the blank having the highest index: an entry after it would get no place in the
    // order.
    for (int k = 0; k < kBlankEntry; ++k)
        order.push_back(picICON[static_cast<size_t>(k)]);
    order.push_back(picVAL);
    order.push_back(picCURRENT);
    order.push_back(picICON[kBlankEntry]);
    // Each call puts one widget right after another, so the pairs are linked from the front to
    // form one chain. The qualified name is needed because this method hides QWidget's static one.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Nothing may be thrown out of here, since that would end the program, so everything is caught.
// The gesture is abandoned before the warning shows, so the user reads it over a grid already put
// back. m_gestures is checked because a command can fail before the constructor has set it.
void frmMAIN::commandFailed(const Failure& failure, std::string_view literal) noexcept
{
    try {
        // A gesture under way ends with its command, and what it painted is undone.
        if (m_gestures)
            m_gestures->abandon();
        m_warnings->show(failure, literal);
    } catch (...) {
        // Not even the warning could be shown; the window goes on as it is.
    }
}

void frmMAIN::historyStep(bool redo)
{
    // While a stroke or other gesture is under way its painting is not yet a finished step, so
    // undo and redo are ignored, not put off.
    if (m_gestures->busy())
        return;
    redo ? m_history->redo() : m_history->undo();
}

// A mouse click and a key press on the focused box choose the entry alike; kinds not listed do
// nothing.
void frmMAIN::paletteBoxActed(const BoxAction& action)
{
    switch (action.kind) {
    case BoxAction::Click:
    case BoxAction::Activate: m_editor->choosePaletteEntry(action.index); break;
    case BoxAction::Arrow: movePaletteFocus(*this, action.index, action.dx, action.dy); break;
    default: break;
    }
}

// Shares the grid's actions between the selection tool and the drawing gestures. Whichever takes
// the press is the one that gets the drags and the release, so a stroke never changes hands half
// way. The selection tool must exist before any box acts, as it is used unchecked.
void frmMAIN::gridBoxActed(const BoxAction& action)
{
    SelectionTool& selection = m_selection->tool();
    switch (action.kind) {
    // A left press paints (a click is a stroke of one box), or with the
    // selection tool selects, and puts a floating selection down.
    case BoxAction::LeftPress:
        // A gesture already under way keeps the press even when the selection tool would take it.
        if (selection.takesPress() && !m_gestures->busy())
            selection.press(action.index);
        else
            m_gestures->press(action.index, action.modifiers & Qt::ShiftModifier, action.modifiers & Qt::ControlModifier);
        break;
    case BoxAction::Drag: selection.busy() ? selection.dragTo(action.index) : m_gestures->dragTo(action.index); break;
    case BoxAction::LeftRelease: selection.busy() ? selection.release() : m_gestures->release(); break;
    case BoxAction::RightPress: m_editor->pickFromCell(action.index); break;
    case BoxAction::Activate: selection.floating() ? selection.place() : m_gestures->paint(action.index); break;
    case BoxAction::FillRegion: m_gestures->fillRegion(action.index); break;
    case BoxAction::Arrow:
        // Ctrl moves the selection; Shift selects from the focused cell; a
        // floating selection moves with the focus.
        if (action.modifiers & Qt::ControlModifier) {
            // With Ctrl the focus stays where it is and Shift is not looked at.
            selection.moveBy(action.dx, action.dy);
            break;
        }
        // The focus moves first, so that focusedCell() below is the new cell while action.index is
        // still the one left. At 12 columns, Shift+Down on cell 14 moves the focus to cell 26, and
        // the selection is extended from 14 to 26.
        moveGridFocus(*this, action.index, action.dx, action.dy);
        if (action.modifiers & Qt::ShiftModifier)
            selection.extend(action.index, picVAL->focusedCell());
        else if (selection.floating())
            selection.moveBy(action.dx, action.dy);
        break;
    case BoxAction::Delete: selection.deleteCells(); break;
    case BoxAction::Cancel: selection.cancel(); break;
    case BoxAction::Paste: pasteIntoGrid(); break;
    case BoxAction::ContextMenu:
        m_gridMenu->popup(action.index, action.globalPosition);
        break;
    case BoxAction::Click: break;
    }
}

void frmMAIN::loadFile(const QString& path)
{
    loadFile(QDir::toNativeSeparators(path).toStdString());
}

namespace {

// Whether the file at `path` begins as a PNG, JPEG, GIF, BMP or WebP picture does.
bool isPictureFile(const std::string& path)
{
    // The path is bytes in the platform's file name encoding, so it is decoded as such and need
    // not be UTF-8.
    QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
    // A file that cannot be opened counts as no picture, which leaves it to the session's load to
    // deal with.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Twelve bytes are enough for the longest test, WebP's: "RIFF", four bytes of size, then
    // "WEBP" at offset 8. A shorter file gives fewer bytes and fails the tests it is too short
    // for.
    const QByteArray start = file.read(12);
    // "BM" alone could well begin a text, so a BMP must also have its four reserved bytes, at
    // offsets 6 to 9, all zero.
    return start.startsWith("\x89PNG") || start.startsWith("\xFF\xD8\xFF") || start.startsWith("GIF8") ||
           (start.startsWith("BM") && start.size() == 12 && start.mid(6, 4) == QByteArray(4, 0)) || (start.startsWith("RIFF") && start.mid(8, 4) == "WEBP");
}

} // namespace

void frmMAIN::loadFile(const std::string& path)
{
    // A picture dropped or named as a grid file is no grid: what to do instead.
    if (isPictureFile(path)) {
        m_warnings->problem((fileNameOf(path) + QStringLiteral(" is a picture, not a grid file: use Make from picture "
                                                            "(Ctrl+M), or drop it on the grid."))
                             .toStdString());
        return;
    }
    // The load is tried first in any case; m_kept is checked only for what follows it. A load that
    // fails leaves the keeper's idea of what is saved untouched.
    if (m_session->LoadFile(FileSource::file(path)) && m_kept) {
        m_kept->gridSaved();
        tell(QStringLiteral("Loaded ") + fileNameOf(path));
    }
}

void frmMAIN::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends no moves to a widget that refused the enter, so a picture is accepted at any edge
    // of the window and dragMoveEvent then decides by place.
    if (!draggedGridFile(event->mimeData()).isEmpty() ||
        !draggedPicture(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void frmMAIN::dragMoveEvent(QDragMoveEvent* event)
{
    // Grid files load wherever they are dropped; pictures make a mosaic on the grid.
    const bool grid = !draggedGridFile(event->mimeData()).isEmpty();
    if (grid || overGrid(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void frmMAIN::dropEvent(QDropEvent* event)
{
    // The grid file is looked for first, so a drag that offers both loads the grid. A picture let
    // go outside the grid is left unaccepted, in step with dragMoveEvent.
    const QString grid = draggedGridFile(event->mimeData());
    if (!grid.isEmpty()) {
        event->acceptProposedAction();
        command(literals::kLoadFile, [&] { loadFile(grid); });
        return;
    }
    const QString picture = draggedPicture(event->mimeData());
    if (!picture.isEmpty() && overGrid(event->position().toPoint())) {
        event->acceptProposedAction();
        command(literals::kMakeMosaic, [&] { makeMosaicFrom(picture); });
    }
}

// Tab and Shift+Tab pass through here, so arriving by key selects the whole code, ready to be
// typed over. A mouse click does not come this way and keeps its cursor place.
bool frmMAIN::focusNextPrevChild(bool next)
{
    const bool moved = QWidget::focusNextPrevChild(next);
    if (moved && focusWidget() == txtCURRENT)
        txtCURRENT->selectAll();
    return moved;
}

void frmMAIN::load()
{
    // One handler: the boxes are brought up to date once, at its end.
    m_session->startFresh();
}

QString frmMAIN::outputBoxText() const
{
    return txtOUT->exactText();
}

void frmMAIN::copyToClipboard()
{
    setClipboardText(outputBoxText());
}

void frmMAIN::cellsChanged(const CellSet& cells)
{
    picVAL->showCells(cells);
}

void frmMAIN::layoutChanged()
{
    // The grid widget takes its new shape first, since the sizing and the symmetry axes are both
    // built on it.
    picVAL->shapeChanged();
    m_sizing->gridSizeChanged();
    m_drawing->placeAxes();
    if (m_selection)
        m_selection->tool().gridResized();
}

void frmMAIN::setSymmetry(Symmetry s)
{
    // The tools are set before the menu shows it; the other way round, the call that comes back
    // from the menu would find the old symmetry and set it again.
    m_drawing->setSymmetry(s);
    if (m_gridMenu)
        m_gridMenu->showSymmetry(s); // comes back here through toggled, which finds it set
}

void frmMAIN::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt can send a resize before the constructor has made m_sizing.
    if (m_sizing)
        m_sizing->windowResized();
}

void frmMAIN::outputTextChanged()
{
    txtOUT->showText(m_editor->outputText());
}

void frmMAIN::selectionChanged()
{
    const QString code = QString::fromStdString(m_editor->currentCode());
    // A code typed into the box comes back here with the text already equal. Setting it again
    // would throw the cursor to the end and lose the box's own undo, so only a code from
    // elsewhere, such as a palette click, is written.
    if (txtCURRENT->text() != code)
        txtCURRENT->setText(code);
    picCURRENT->setPicture(m_editor->currentPicture());
    describeCurrent(*this);
}

} // namespace tavolin
