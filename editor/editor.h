#pragma once

#include "editor/cell.h"
#include "editor/code_pictures.h"
#include "base/failure.h"
#include "editor/grid_layout.h"
#include "editor/output_text.h"
#include "editor/palette.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavolin {

// The one rule for what a code may hold, wherever it enters a cell or the
// current code (typed, pasted, painted, filled, loaded, made from a picture):
// well-formed UTF-8, no line break and no other control character (a tab is
// allowed), at most kMaxCodeBytes bytes. The bound is chosen with the grid-file
// reader's size limit, so that the file of any grid the editor can hold is
// small enough to load back.
inline constexpr size_t kMaxCodeBytes = 8192;

// True when `code` keeps the rule.
bool isAllowedCode(std::string_view code);

// The code that a text becomes: its first line that holds anything (CR, LF,
// VT, FF, NEL, U+2028 and U+2029 end a line), without the other control
// characters, each byte that is not UTF-8 as U+FFFD, and cut to kMaxCodeBytes
// at a character boundary. A text that keeps the rule comes back unchanged.
std::string codeFromText(std::string_view text);

// Everything an edit of the grid can change: what undo needs to bring back.
// The layout is not part of it: it always follows the size.
struct GridState {
    Cells cells = Cells(kCellCount); // size.cellCount() of them
    GridSize size = kDesignedSize;

    // The designed size mode: 1 at 15 by 8, 0 at 12 by 10 and every other size.
    int sizeMode() const { return size == kWideSize ? 1 : 0; }
    // At 12 by 10 or 15 by 8, where the size mode says everything.
    bool designedSize() const { return size == kDesignedSize || size == kWideSize; }

    bool operator==(const GridState&) const = default;
};

// What an edit of the grid changed, told when it has finished: the grid as it
// is now and what it was when the edit began, kept as the cells it changed
// (a step costs what it changed, not a whole grid) or, when the number of
// cells changed, the whole grid.
struct GridChange {
    const GridState& now;
    GridSize sizeBefore;
    // Every cell before, when the number of cells changed (or a whole grid
    // was put); else null.
    const Cells* wholeBefore = nullptr;
    // Else each cell the edit changed, with what it held before (a cell may
    // hold the same again by the end).
    const std::vector<std::pair<int, GridCell>>* cellsBefore = nullptr;

    // The grid as it was when the edit began, made whole.
    GridState before() const;
};

// Told what changed, once per finished edit, so a view can mirror the model
// without reading everything back.
class EditorObserver {
public:
    virtual ~EditorObserver() = default;
    // The size mode or the grid's size and the boxes' layout were set
    // (SetGridSize or setGridSize ran). Told before the cells: after a size
    // change every cell of the new size is reported changed too.
    virtual void layoutChanged() {}
    // Cells whose code or picture changed.
    virtual void cellsChanged(const CellSet& /*cells*/) {}
    // The output text was rebuilt. Sent for every rebuild, also when the text
    // is the same, since a rebuild replaces what the user typed into the box.
    virtual void outputTextChanged() {}
    // The current code or the current picture changed.
    virtual void selectionChanged() {}
    // An edit that changed the grid (cells or size) has finished.
    virtual void gridEdited(const GridChange& /*change*/, std::string_view /*label*/) {}
};

// The picture being composed: columns by rows of cells (12 by 10 at first),
// the current selection, the size,
// the layout and the output text, with the editing operations. Owned by the
// main window; pure C++, no window needed.
//
// Every change passes through an edit (see Edit): nested operations (a load
// calling SetGridSize and SetText) make one edit, and observers hear of it
// once, when the outermost edit ends.
class Editor {
public:
    Editor(const Palette& palette, WarningBox& warnings);
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    void addObserver(EditorObserver* observer);
    void removeObserver(EditorObserver* observer);

    const Palette& palette() const { return m_palette; }
    // Where FillPicsFromTags finds pictures for codes no palette entry
    // carries (the window's emoji); none by default. Not owned.
    void setCodePictures(const CodePictures* pictures) { m_codePictures = pictures; }
    const CodePictures* codePictures() const { return m_codePictures; }
    const Cells& cells() const { return m_state.cells; }
    const GridCell& cell(int index) const { return m_state.cells.at(static_cast<size_t>(index)); }
    int SizeMode() const { return m_state.sizeMode(); }
    GridSize gridSize() const { return m_state.size; }
    int columns() const { return m_state.size.columns; }
    int rows() const { return m_state.size.rows; }
    int cellCount() const { return static_cast<int>(m_state.cells.size()); }
    const GridLayout& layout() const { return m_layout; }
    const std::string& outputText() const { return m_text.text(); }
    const GridState& state() const { return m_state; }

    // The current selection; code and picture change independently.
    const std::string& currentCode() const { return m_currentCode.str(); }
    const Picture& currentPicture() const { return m_currentPicture; }
    // The user typed into the current-code box: the code changes, the picture
    // stays. The text becomes a code by codeFromText; when that changes it,
    // observers hear of a selection change so the box shows the code held.
    void setCurrentCode(std::string code);

    // Palette click: code and picture of entry k become the current selection.
    // No cell changes, the output text is not rebuilt.
    void choosePaletteEntry(int k);
    // A pick from outside the palette (the emoji picker): `code` and
    // `picture` become the current selection, as a palette click makes them.
    // A code that breaks the code rule enters as codeFromText makes it.
    void chooseCode(std::string code, Picture picture);
    // Grid click: cell i takes the current picture and code; text rebuilt.
    void paintCell(int i);
    // Each cell in `cells` takes the current picture and code; the text is
    // rebuilt once. One edit, named `label`. The drawing tools paint this way.
    void paintCells(const CellSet& cells, std::string_view label);
    // Each cell i takes the code and picture that cell from[i] held before
    // (a flip or a shift of the whole picture); an index outside the grid
    // leaves cell i as it is. The text is rebuilt once. One edit.
    void moveCells(const std::vector<int>& from, std::string_view label);
    // Every cell whose code is "" takes the current code and picture.
    void fillBlanks();
    // Every cell whose code equals the current code exactly becomes blank with no picture.
    void clearMatching();
    // Every cell becomes blank with no picture.
    void clearAll();
    // Each cell whose code a palette entry carries takes that entry's picture
    // (first match in index order; "" matches the blank entry, which has
    // none); else, where the code pictures give one for the code (an emoji),
    // that. Other cells keep their picture. Does not rebuild the text.
    void FillPicsFromTags();
    // Rebuilds the output text. Reports a failure in the warning box and then
    // keeps the previous text.
    void SetText();
    // 15 columns by 8 rows for n == 1, 12 by 10 for anything else: re-lays out
    // the boxes, sets the size mode and the widths, rebuilds the text. At
    // either designed size the same 120 codes flow into the new rows; from
    // any other size the grid changes size as setGridSize does.
    void SetGridSize(int n);
    // Switches between the designed sizes; from any other size, goes to 12 by
    // 10 as setGridSize does. One edit.
    void toggle();
    // The grid becomes `size` (each side 1..kMaxGridSide; any other size
    // changes nothing): every cell keeps its row and column, anchored at the
    // top left; cells past the new edges are cut off, new ones are blank with
    // no picture. Lays the boxes out and rebuilds the text. One edit, named
    // `label`.
    void setGridSize(GridSize size, std::string_view label = "grid size");

    // Applies a grid file that has been read and checked: the size mode its
    // size lines chose, codes for cells 0..codes.size()-1 (at most the
    // grid's cells; later cells keep theirs), then pictures from codes and
    // the text. One edit. A code that breaks the code rule enters as
    // codeFromText makes it.
    void applyGridFile(const std::vector<std::string>& codes, int sizeMode);
    // The same for a file of any size: the grid becomes `size` as
    // setGridSize makes it, then the codes.
    void applyGridFile(const std::vector<std::string>& codes, GridSize size);
    // Brings the grid back to a state (undo and redo). One edit.
    void restore(const GridState& state, std::string_view label = "restore");

    // Each (cell, content) pair: the cell takes the code and the picture;
    // given no picture, the picture its code has (a palette entry's, else
    // the code pictures'; none for a blank). Cells outside the grid are left
    // out; the text is rebuilt once. One edit, named `label`. Selections
    // are moved, cut and put this way.
    void putCells(const std::vector<std::pair<int, GridCell>>& cells, std::string_view label);

    // Right click on a grid box: that cell's code and picture become the
    // current selection, as a palette pick does. No cell changes.
    void pickFromCell(int i);

    // Pasted codes: each (cell, code) pair sets that cell's code, then
    // pictures follow codes as after a load, and the text is rebuilt. One edit.
    // A code that breaks the code rule enters as codeFromText makes it.
    void pasteCodes(const std::vector<std::pair<int, std::string>>& codes, std::string_view label = "paste");

    // Whether an edit was undone since the last asking because an observer
    // could not take it in (the history, short of memory): its command failed.
    bool takeEditLost() { return std::exchange(m_editLost, false); }

    // Groups every change made while it lives into one edit. Edits nest; the
    // outermost one reports. A coalesced edit tells observers of everything
    // once, at its end (the window's Load event). A live one (a drag stroke)
    // tells them of the cells, layout and text as each inner operation ends,
    // so the window follows the stroke, and still makes one grid edit.
    enum class Mode { Coalesced, Live };
    class Edit {
    public:
        Edit(Editor& editor, std::string_view label, Mode mode = Mode::Coalesced);
        ~Edit();
        Edit(const Edit&) = delete;
        Edit& operator=(const Edit&) = delete;
        // The edit is undone when its outermost edit ends: the grid, its
        // layout and the output text go back to how they were when it began,
        // and no observer hears of a grid edit. So does an edit that ends by
        // an exception, or whose grid edit an observer cannot take in.
        void abandon();

    private:
        Editor& m_editor;
        int m_exceptions; // uncaught when it began
    };

private:
    void beginEdit(std::string_view label, Mode mode);
    void endEdit() noexcept;
    void tellViews(); // what changed since the last telling, to every observer
    void tellViewsSafely() noexcept; // tellViews, whose observers may run short of memory
    void putBack() noexcept;  // an abandoned edit's grid, layout and text as they were
    void noteCellChange(int i); // before cell i first changes in an edit
    void noteCellChanges(size_t n); // room to note n more cells at once
    void noteSizeChange();      // before the size first changes in an edit
    void noteWholeChange();     // before the number of cells changes: the whole grid is kept
    GridState stateBefore() const; // the grid as the edit began
    bool gridChanged() const;      // whether the edit left the grid other than it found it
    void putTextBack(bool whole) noexcept;
    void setCellCode(int i, Code code);
    void setCellPicture(int i, Picture picture);
    void applyCodes(const std::vector<std::string>& codes); // a grid file's, from cell 0
    void resizeGrid(GridSize size); // the cells anchored at the top left, the layout, the text
    bool validCell(int i) const { return i >= 0 && i < cellCount(); }

    const Palette& m_palette;
    WarningBox& m_warnings;
    const CodePictures* m_codePictures = nullptr;
    std::vector<EditorObserver*> m_observers;

    GridState m_state;
    GridLayout m_layout = GridLayout::design();
    IndexedOutputText m_text;
    Code m_currentCode; // shared with the cells it is painted into
    Picture m_currentPicture;

    // The edit under way.
    int m_editDepth = 0;
    bool m_live = false;
    std::string m_editLabel;
    // The grid as the edit found it: its size, and the cells changed so far
    // as each was first (m_beforeCells, listed in m_beforeHas), or once the
    // number of cells changes, the whole grid (m_before).
    bool m_gridTouched = false;
    GridSize m_sizeBefore;
    std::vector<std::pair<int, GridCell>> m_beforeCells;
    CellSet m_beforeHas;
    bool m_beforeWhole = false;
    GridState m_before;
    bool m_abandoned = false;
    bool m_editLost = false;
    // The output text: changed where the codes changed since it was made
    // (m_textDirty), or built whole. An edit that built it whole keeps the
    // text it began with (m_textBefore); one that changed it in place puts
    // the cells' codes back into it.
    CellSet m_textDirty;
    IndexedOutputText m_textBefore;
    bool m_textKept = false;
    bool m_textPatched = false;
    bool m_textRewritten = false; // made again in place, not patched cell by cell
    CellSet m_changedCells;
    CellSet m_toldCells; // the cells being told of
    bool m_telling = false;
    bool m_layoutChanged = false;
    bool m_textRebuilt = false;
    bool m_selectionChanged = false;
};

} // namespace tavolin
