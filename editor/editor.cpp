/*
 * Carries out the editing commands on the grid of cells, the current code and picture, and the
 * output text. A command opens an Edit, changes cells through setCellCode and setCellPicture, and
 * ends with SetText so that the text follows the cells. Commands call one another inside their own
 * Edit, as a load does with the size change, the codes and the pictures. Codes that arrive as
 * plain text pass through isAllowedCode and, when refused, codeFromText. Old state is noted before
 * a size change, because GridChange::before and SetText may need the grid as it was.
 */
#include "editor/editor.h"

#include "base/utf8.h"
#include "editor/output_text.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <unordered_map>

namespace tavolin {

// --- the code rule ----------------------------------------------------------

namespace {

// Each of these is also a control by isControl, so codeFromText must ask this first; otherwise a
// break would be dropped and the next line would run on into the code.
bool isLineBreak(char32_t cp)
{
    return cp == '\n' || cp == '\r' || cp == 0x0B || cp == 0x0C || cp == 0x85 || cp == 0x2028 || cp == 0x2029;
}

// Tab is the one character below 0x20 that a code may hold.
bool isControl(char32_t cp)
{
    return (cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

std::string allowedCode(std::string code)
{
    return isAllowedCode(code) ? std::move(code) : codeFromText(code);
}

// The codes met in one load or paste, so that a long code that repeats
// (typed codes do) is held once however many cells take it.
class SharedCodes {
public:
    Code operator()(std::string code)
    {
        // Short codes stay out of the map: their text lies inside the Code object, so a view of it
        // would not outlive `made`. A long code's text lies in the shared buffer, which the copy
        // in the map keeps alive.
        if (code.size() <= Code::kInlineBytes)
            return Code(std::move(code));
        if (const auto it = m_seen.find(code); it != m_seen.end())
            return it->second;
        Code made(std::move(code));
        m_seen.emplace(std::string_view(made), made); // the key is the shared text itself
        return made;
    }

private:
    std::unordered_map<std::string_view, Code> m_seen;
};

} // namespace

bool isAllowedCode(std::string_view code)
{
    // The limit counts bytes, not characters. An empty code passes.
    if (code.size() > kMaxCodeBytes)
        return false;
    size_t pos = 0;
    while (pos < code.size()) {
        const unsigned char c = static_cast<unsigned char>(code[pos]);
        if (c < 0x80) { // most codes are ASCII
            if ((c < 0x20 && c != '\t') || c == 0x7F)
                return false;
            ++pos;
            continue;
        }
        const char32_t cp = decodeUtf8(code, pos);
        if (cp == kNotUtf8 || isControl(cp))
            return false;
    }
    return true;
}

std::string codeFromText(std::string_view text)
{
    // An allowed text comes back unchanged; the rest handles text that is too long, malformed or
    // holds controls.
    if (isAllowedCode(text))
        return std::string(text);
    std::string code;
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = decodeUtf8(text, pos);
        if (isLineBreak(cp)) {
            // Breaks before the first kept character are skipped and the next one ends the code,
            // so "\nab\ncd" gives "ab".
            if (!code.empty())
                break;
            continue;
        }
        // Malformed input becomes the replacement character, so the result is valid UTF-8 and
        // passes isAllowedCode.
        if (cp == kNotUtf8)
            cp = 0xFFFD;
        else if (isControl(cp))
            continue;
        std::string one;
        appendUtf8(one, cp);
        // Measured a whole character at a time, so the cut never falls inside one.
        if (code.size() + one.size() > kMaxCodeBytes)
            break;
        code += one;
    }
    return code;
}

// --- the editor ----------------------------------------------------------------

Editor::Editor(const Palette& palette, WarningBox& warnings)
    : m_palette(palette),
      m_warnings(warnings),
      m_currentCode(palette.entry(kStartEntry).code),
      m_currentPicture(palette.entry(kStartEntry).picture)
{
    // The text matches the cells from the start, so the first SetText can already patch it in
    // place.
    m_text = IndexedOutputText(m_state.cells, m_state.size);
    // Sets of cells that never allocate once made (see CellSet::clear).
    for (CellSet* set : {&m_changedCells, &m_toldCells, &m_beforeHas, &m_textDirty}) {
        set->reserve(static_cast<size_t>(kMaxGridSide) * kMaxGridSide);
        set->clear(m_state.cells.size());
    }
}

GridState GridChange::before() const
{
    // After a resize the old cells no longer line up with the new ones, so the whole old grid is
    // used. Otherwise the old cells are laid over a copy of `now`; a change of width alone leaves
    // the cells in order and needs only sizeBefore.
    if (wholeBefore)
        return GridState{*wholeBefore, sizeBefore};
    GridState grid = now;
    grid.size = sizeBefore;
    if (cellsBefore) {
        for (const auto& [i, cell] : *cellsBefore)
            grid.cells[static_cast<size_t>(i)] = cell;
    }
    return grid;
}

void Editor::addObserver(EditorObserver* observer)
{
    // Null is ignored, and an observer added twice is held once.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void Editor::removeObserver(EditorObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

// --- the current selection -----------------------------------------------

void Editor::setCurrentCode(std::string code)
{
    // Only the code changes: the current picture stays, and painting puts the two down together.
    Edit edit(*this, "type code");
    std::string allowed = allowedCode(code);
    // A text made into another code is told as a change, so the box shows what is held.
    if (m_currentCode != allowed || allowed != code) {
        m_currentCode = std::move(allowed);
        m_selectionChanged = true;
    }
}

void Editor::choosePaletteEntry(int k)
{
    if (k < 0 || k >= kPaletteSize)
        return;
    Edit edit(*this, "choose");
    const PaletteEntry& e = m_palette.entry(k);
    m_currentCode = e.code;
    m_currentPicture = e.picture;
    m_selectionChanged = true;
}

void Editor::chooseCode(std::string code, Picture picture)
{
    Edit edit(*this, "choose");
    m_currentCode = isAllowedCode(code) ? std::move(code) : codeFromText(code);
    m_currentPicture = std::move(picture);
    m_selectionChanged = true;
}

// --- editing commands ------------------------------------------------------

void Editor::paintCell(int i)
{
    // An index outside the grid leaves the set empty, and nothing is painted.
    CellSet cell;
    if (validCell(i))
        cell.set(static_cast<size_t>(i));
    paintCells(cell, "paint");
}

void Editor::paintCells(const CellSet& cells, std::string_view label)
{
    Edit edit(*this, label);
    const size_t n = m_state.cells.size();
    cells.forEach([&](size_t i) {
        // The set may have been made for a larger grid.
        if (i >= n)
            return;
        setCellPicture(static_cast<int>(i), m_currentPicture);
        setCellCode(static_cast<int>(i), m_currentCode);
    });
    SetText();
}

void Editor::moveCells(const std::vector<int>& from, std::string_view label)
{
    Edit edit(*this, label);
    // Sources are read from a copy, because a cell may be overwritten before another reads it: in
    // a shift left at 12 columns, cell 0 is written first and cell 11 takes its old content last.
    // Long codes share their buffers, so their text is not copied.
    const Cells was = m_state.cells;
    const int n = std::min(cellCount(), static_cast<int>(from.size()));
    noteCellChanges(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int source = from[static_cast<size_t>(i)];
        // A source outside the grid leaves the cell as it is.
        if (!validCell(source))
            continue;
        const GridCell& c = was[static_cast<size_t>(source)];
        setCellPicture(i, c.picture);
        setCellCode(i, c.code);
    }
    SetText();
}

void Editor::fillBlanks()
{
    Edit edit(*this, "fill blanks");
    for (int i = 0; i < cellCount(); ++i) {
        // Blank means an empty code; a picture on such a cell is replaced.
        if (m_state.cells[static_cast<size_t>(i)].code.empty()) {
            setCellCode(i, m_currentCode);
            setCellPicture(i, m_currentPicture);
        }
    }
    SetText();
}

void Editor::clearMatching()
{
    Edit edit(*this, "clear matching");
    // Read once: the current code does not change during the walk.
    const Code match = m_currentCode;
    for (int i = 0; i < cellCount(); ++i) {
        // With an empty current code the blank cells match, and lose any picture they have.
        if (m_state.cells[static_cast<size_t>(i)].code == match) {
            setCellCode(i, std::string());
            setCellPicture(i, nullptr);
        }
    }
    SetText();
}

void Editor::clearAll()
{
    Edit edit(*this, "clear all");
    for (int i = 0; i < cellCount(); ++i) {
        setCellPicture(i, nullptr);
        setCellCode(i, std::string());
    }
    SetText();
}

void Editor::FillPicsFromTags()
{
    Edit edit(*this, "pictures from codes");
    try {
        // The views point into the cells' own codes. They hold during this call because only
        // pictures are written here, not codes.
        if (m_codePictures) {
            std::vector<std::string_view> codes;
            for (const GridCell& c : m_state.cells)
                if (!m_palette.find(c.code))
                    codes.push_back(c.code);
            m_codePictures->prepareCodes(codes);
        }
        for (int i = 0; i < cellCount(); ++i) {
            const std::string& code = m_state.cells[static_cast<size_t>(i)].code;
            // The palette comes first; the other source is asked only for codes it does not carry.
            if (const PaletteEntry* e = m_palette.find(code)) {
                setCellPicture(i, e->picture);
                continue;
            }
            Picture picture = m_codePictures ? m_codePictures->pictureOf(code) : nullptr;
            // When no picture is found, the cell keeps the one it had.
            if (picture)
                setCellPicture(i, std::move(picture));
        }
    } catch (const std::bad_alloc&) {
        // Caught here, so a load or paste still goes on to SetText, with the pictures set so far.
        m_warnings.show(Failure::of(kErrOutOfMemory), literals::kFillPicsFromTags);
    }
}

void Editor::SetText()
{
    Edit edit(*this, "text");
    try {
        const size_t cells = m_state.cells.size();
        // With 120 cells, up to 15 changed codes are patched in place and 16 or more have the text
        // rewritten. Once m_textKept is set, or when the size differs, a new text is built
        // instead.
        if (!m_textKept && m_text.size() == m_state.size && m_textDirty.count() <= cells / 8) {
            // A few codes changed: each in its place. The room for the
            // longest the text gets on the way is made first.
            size_t room = m_text.text().size();
            m_textDirty.forEach([&](size_t i) {
                const size_t with = m_text.lengthWith(static_cast<int>(i), m_state.cells[i].code);
                // Adds up only the growth, so the room suffices in whatever order the codes are
                // put in. In a text of 200 bytes where one code grows by 10 and another shrinks by
                // 10, it reserves 210.
                if (with > m_text.text().size())
                    room += with - m_text.text().size();
            });
            m_text.reserveFor(room);
            // Set before the first cell is patched, since from then on m_text is no longer the
            // text the edit began with.
            m_textPatched = true;
            m_textDirty.forEach([&](size_t i) { m_text.setCell(static_cast<int>(i), m_state.cells[i].code); });
        } else if (!m_textKept && m_text.size() == m_state.size) {
            // Many codes changed, the size did not: the text made again in
            // its own room, without a second text beside it. Put back the
            // same way should the edit be undone.
            m_text.rewrite(m_state.cells);
            m_textPatched = true;
            m_textRewritten = true;
        } else {
            IndexedOutputText text(m_state.cells, m_state.size);
            if (!m_textKept) { // the text the edit began with, put back if it fails
                // After a patch m_text can't serve as the old text, so that is built again from
                // the old grid. Without one, it is simply moved out.
                if (m_textPatched) {
                    const GridState before = stateBefore();
                    m_textBefore = IndexedOutputText(before.cells, before.size);
                } else {
                    m_textBefore = std::move(m_text);
                }
                m_textKept = true;
            }
            m_text = std::move(text); // one assignment, after the whole text was built
        }
        // Reached only on success: after a failure the cells stay marked, and the next SetText
        // takes them up again.
        m_textDirty.clear(cells);
        m_textRebuilt = true;
    } catch (const std::bad_alloc&) {
        m_warnings.show(Failure::of(kErrOutOfMemory), literals::kSetText);
    }
}

void Editor::SetGridSize(int n)
{
    Edit edit(*this, "grid size");
    const GridSize size = GridLayout::sizeFor(n);
    // Other grids are cropped or extended by column and row. The designed one keeps its cells in
    // reading order and only breaks its rows elsewhere: from 12 to 15 columns, cell 14 moves from
    // column 2 of row 1 to column 14 of row 0 and stays cell 14.
    if (!m_state.designedSize()) {
        resizeGrid(size);
        return;
    }
    // The same 120 cells in rows of the other width.
    m_layout.arrange(n);
    if (m_state.size != size) {
        noteSizeChange();
        m_state.size = size;
    }
    m_layoutChanged = true;
    SetText();
}

void Editor::toggle()
{
    Edit edit(*this, "toggle");
    // The designed grid switches between its two widths; any other size goes back to the designed
    // one.
    if (m_state.designedSize())
        SetGridSize(m_state.sizeMode() == 1 ? 0 : 1);
    else
        resizeGrid(kDesignedSize);
}

void Editor::setGridSize(GridSize size, std::string_view label)
{
    if (!size.valid())
        return;
    Edit edit(*this, label);
    resizeGrid(size);
}

void Editor::resizeGrid(GridSize size)
{
    if (size != m_state.size) {
        // Must come before the loop, which moves the cells out of the old grid.
        noteWholeChange();
        // Made whole before anything changes: short of memory, nothing has.
        Cells next(static_cast<size_t>(size.cellCount()));
        // The shared top left part keeps its columns and rows. From 12 by 10 to 15 by 8, cell 14
        // (column 2, row 1) becomes cell 17, the last two rows are dropped and the three new
        // columns are blank.
        const int columns = std::min(size.columns, m_state.size.columns);
        const int rows = std::min(size.rows, m_state.size.rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                next[static_cast<size_t>(r * size.columns + c)] =
                    std::move(m_state.cells[static_cast<size_t>(r * m_state.size.columns + c)]);
        m_state.cells = std::move(next);
        m_state.size = size;
        // Resized to the new count first, then filled: after a resize every cell counts as
        // changed.
        m_changedCells.clear(m_state.cells.size());
        m_changedCells.set();
    }
    m_layout.arrange(size);
    m_layoutChanged = true;
    SetText();
}

void Editor::applyGridFile(const std::vector<std::string>& codes, int sizeMode)
{
    Edit edit(*this, "load");
    // The size comes first, because applyCodes takes no more codes than the grid has cells.
    SetGridSize(sizeMode);
    applyCodes(codes);
}

void Editor::applyGridFile(const std::vector<std::string>& codes, GridSize size)
{
    if (!size.valid())
        return;
    Edit edit(*this, "load");
    resizeGrid(size);
    applyCodes(codes);
}

void Editor::applyCodes(const std::vector<std::string>& codes)
{
    // Codes beyond the grid are ignored; with too few, the remaining cells keep theirs.
    const size_t n = std::min(codes.size(), m_state.cells.size());
    SharedCodes shared;
    for (size_t i = 0; i < n; ++i)
        setCellCode(static_cast<int>(i), shared(allowedCode(codes[i])));
    FillPicsFromTags();
    SetText();
}

void Editor::pickFromCell(int i)
{
    if (!validCell(i))
        return;
    Edit edit(*this, "pick");
    const GridCell& c = m_state.cells[static_cast<size_t>(i)];
    m_currentCode = c.code;
    m_currentPicture = c.picture;
    m_selectionChanged = true;
}

void Editor::pasteCodes(const std::vector<std::pair<int, std::string>>& codes, std::string_view label)
{
    Edit edit(*this, label);
    SharedCodes shared;
    // When an index comes twice, the later code wins.
    for (const auto& [i, code] : codes) {
        if (validCell(i))
            setCellCode(i, shared(allowedCode(code)));
    }
    // Looks up pictures for the whole grid, not only for the pasted cells.
    FillPicsFromTags();
    SetText();
}

void Editor::putCells(const std::vector<std::pair<int, GridCell>>& cells, std::string_view label)
{
    Edit edit(*this, label);
    for (const auto& [i, cell] : cells) {
        if (!validCell(i))
            continue;
        // The cell's own picture wins, then the palette's, then the one made for its code.
        Picture picture = cell.picture;
        if (!picture) {
            if (const PaletteEntry* e = m_palette.find(cell.code))
                picture = e->picture;
            else if (m_codePictures)
                picture = m_codePictures->pictureOf(cell.code);
        }
        // An allowed code is copied as a Code and goes on sharing its buffer; going through a
        // string would make a new one.
        setCellCode(i, isAllowedCode(cell.code) ? cell.code : Code(allowedCode(cell.code)));
        setCellPicture(i, std::move(picture));
    }
    SetText();
}

void Editor::restore(const GridState& state, std::string_view label)
{
    Edit edit(*this, label);
    // Between two designed grids only the width changes. A state whose cell count does not match
    // its size leaves the grid's size alone, and the loop below copies as many cells as both have.
    if (state.designedSize() && m_state.designedSize())
        SetGridSize(state.sizeMode());
    else if (state.size.valid() && state.cells.size() == static_cast<size_t>(state.size.cellCount()))
        resizeGrid(state.size);
    const int n = std::min(cellCount(), static_cast<int>(state.cells.size()));
    for (int i = 0; i < n; ++i) {
        const GridCell& c = state.cells[static_cast<size_t>(i)];
        setCellCode(i, c.code);
        setCellPicture(i, c.picture);
    }
    SetText();
}

} // namespace tavolin
