// The editor's edits: how a change begins, is put back when it cannot end,
// and is told to the views once, when the outermost edit ends; and the two
// writes every change of a cell goes through.
#include "editor/editor.h"

#include "editor/output_text.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace tavolin {

Editor::Edit::Edit(Editor& editor, std::string_view label, Mode mode)
    : m_editor(editor), m_exceptions(std::uncaught_exceptions())
{
    m_editor.beginEdit(label, mode);
}

Editor::Edit::~Edit()
{
    // Ended by an exception (memory ran short on the way): the edit is undone.
    if (std::uncaught_exceptions() > m_exceptions)
        m_editor.m_abandoned = true;
    m_editor.endEdit();
}

void Editor::Edit::abandon()
{
    m_editor.m_abandoned = true;
}

void Editor::beginEdit(std::string_view label, Mode mode)
{
    if (m_editDepth > 0) {
        ++m_editDepth;
        return;
    }
    m_editLabel = label; // may throw: then no edit has begun
    ++m_editDepth;
    m_live = mode == Mode::Live;
    m_gridTouched = false;
    m_beforeWhole = false;
    m_beforeCells.clear();
    m_beforeHas.clear(m_state.cells.size());
    m_abandoned = false;
    m_textKept = false;
    m_textPatched = false;
    m_textRewritten = false;
    m_changedCells.clear(m_state.cells.size());
    m_layoutChanged = false;
    m_textRebuilt = false;
    m_selectionChanged = false;
}

GridState Editor::stateBefore() const
{
    if (m_beforeWhole)
        return m_before;
    return GridChange{m_state, m_sizeBefore, nullptr, &m_beforeCells}.before();
}

bool Editor::gridChanged() const
{
    if (!m_gridTouched)
        return false;
    if (m_beforeWhole)
        return !(m_before == m_state);
    if (m_sizeBefore != m_state.size)
        return true;
    for (const auto& [i, cell] : m_beforeCells)
        if (!(cell == m_state.cells[static_cast<size_t>(i)]))
            return true;
    return false;
}

void Editor::putBack() noexcept
{
    const bool whole = m_beforeWhole;
    const bool resized = m_gridTouched && m_sizeBefore != m_state.size;
    if (m_gridTouched) {
        if (m_beforeWhole) {
            if (m_before.cells.size() != m_state.cells.size()) {
                m_changedCells.clear(m_before.cells.size()); // within the room reserved for the largest grid
                m_changedCells.set();
            } else {
                for (size_t i = 0; i < m_state.cells.size(); ++i)
                    if (!(m_before.cells[i] == m_state.cells[i]))
                        m_changedCells.set(i);
            }
            m_state = std::move(m_before);
            Cells().swap(m_before.cells); // freed without making a grid
        } else {
            for (auto& [i, cell] : m_beforeCells) {
                GridCell& now = m_state.cells[static_cast<size_t>(i)];
                if (!(now == cell))
                    m_changedCells.set(static_cast<size_t>(i));
                now = std::move(cell);
            }
            m_state.size = m_sizeBefore;
        }
        m_gridTouched = false;
        m_beforeWhole = false;
    }
    // A live edit told the views of its new size as it went: they hear of
    // the size put back too.
    if (m_layoutChanged || resized) {
        m_layout.arrange(m_state.size); // within the room the larger layout had
        m_layoutChanged = true;
    }
    putTextBack(whole);
    m_beforeCells.clear();
}

void Editor::putTextBack(bool whole) noexcept
{
    if (m_textKept) {
        m_text = std::move(m_textBefore);
        m_textKept = false;
        m_textPatched = false;
        m_textRewritten = false;
        m_textRebuilt = true;
        m_textDirty.clear(m_state.cells.size());
        return;
    }
    if (!m_textPatched)
        return;
    try {
        if (whole) {
            m_text = IndexedOutputText(m_state.cells, m_state.size);
            m_textDirty.clear(m_state.cells.size());
        } else if (m_textRewritten) {
            m_text.rewrite(m_state.cells); // within the room it had: nothing is allocated
        } else {
            // The cells' codes back in place: those that shorten the text
            // first, so that it never outgrows the room it had.
            for (const bool shortening : {true, false}) {
                for (const auto& [i, cell] : m_beforeCells) {
                    const std::string& code = m_state.cells[static_cast<size_t>(i)].code;
                    if ((m_text.lengthWith(i, code) <= m_text.text().size()) == shortening)
                        m_text.setCell(i, code);
                }
            }
        }
    } catch (...) {
        // Out of room after all: the next rebuild makes it whole.
        m_textDirty.clear(m_state.cells.size());
        m_textDirty.set();
    }
    m_textPatched = false;
    m_textRewritten = false;
    m_textRebuilt = true;
}

void Editor::tellViews()
{
    // Taken out and reset first: an observer may start a new edit. The
    // cells go to a set of the same room (no copy), or while another telling
    // is under way, to a copy.
    std::optional<CellSet> copy;
    if (m_telling)
        copy.emplace(m_changedCells);
    else
        std::swap(m_toldCells, m_changedCells);
    const CellSet& changed = copy ? *copy : m_toldCells;
    const bool layout = m_layoutChanged;
    const bool text = m_textRebuilt;
    const bool selection = m_selectionChanged;
    m_changedCells.clear(m_state.cells.size());
    m_layoutChanged = m_textRebuilt = m_selectionChanged = false;
    struct Telling {
        bool& flag;
        bool was;
        explicit Telling(bool& f) : flag(f), was(f) { flag = true; }
        ~Telling() { flag = was; }
    } telling(m_telling);
    for (EditorObserver* o : m_observers) {
        // The layout first: after a size change the cells are the new size's.
        if (layout)
            o->layoutChanged();
        if (changed.any())
            o->cellsChanged(changed);
        if (text)
            o->outputTextChanged();
        if (selection)
            o->selectionChanged();
    }
}

void Editor::endEdit() noexcept
{
    if (--m_editDepth > 0) {
        if (m_live && m_editDepth == 1 && !m_abandoned)
            tellViewsSafely();
        return;
    }
    if (m_abandoned)
        putBack();
    tellViewsSafely();
    if (gridChanged()) {
        // Moved out first: an observer may start a new edit.
        GridState before = std::move(m_before);
        std::vector<std::pair<int, GridCell>> cells = std::move(m_beforeCells);
        const bool whole = m_beforeWhole;
        m_beforeCells.clear();
        try {
            const std::string label = m_editLabel;
            const GridChange change{m_state, m_sizeBefore, whole ? &before.cells : nullptr, whole ? nullptr : &cells};
            for (EditorObserver* o : m_observers)
                o->gridEdited(change, label);
        } catch (...) {
            // An observer could not take the edit in (the history had no
            // memory for its step): the grid goes back to how it was.
            m_before = std::move(before);
            m_beforeCells = std::move(cells);
            m_beforeWhole = whole;
            m_gridTouched = true;
            m_editLost = true;
            m_abandoned = true;
            putBack();
            tellViewsSafely();
        }
    }
    m_gridTouched = false;
    m_beforeWhole = false;
    Cells().swap(m_before.cells); // freed without making a grid
    m_beforeCells.clear();
    m_textKept = false;
    m_textPatched = false;
    m_textRewritten = false;
    m_textBefore = IndexedOutputText();
}

void Editor::tellViewsSafely() noexcept
{
    try {
        tellViews();
    } catch (...) {
        // A view that could not follow (short of memory) is brought up to
        // date by the next change it hears of.
    }
}

void Editor::noteSizeChange()
{
    if (!m_gridTouched) {
        m_sizeBefore = m_state.size;
        m_gridTouched = true;
    }
}

void Editor::noteCellChange(int i)
{
    noteSizeChange();
    if (m_beforeWhole || m_beforeHas.test(static_cast<size_t>(i)))
        return;
    m_beforeCells.emplace_back(i, m_state.cells[static_cast<size_t>(i)]); // may run short: nothing changed yet
    m_beforeHas.set(static_cast<size_t>(i));
}

void Editor::noteCellChanges(size_t n)
{
    // Grown at least twofold, so that a stroke noting a cell at a time
    // still grows it in few steps.
    const size_t wanted = m_beforeCells.size() + n;
    if (!m_beforeWhole && wanted > m_beforeCells.capacity())
        m_beforeCells.reserve(std::max(wanted, 2 * m_beforeCells.capacity()));
}

void Editor::noteWholeChange()
{
    noteSizeChange();
    if (m_beforeWhole)
        return;
    GridState before = stateBefore();
    m_before = std::move(before);
    m_beforeWhole = true;
    m_beforeCells.clear();
}

void Editor::setCellCode(int i, Code code)
{
    GridCell& c = m_state.cells[static_cast<size_t>(i)];
    if (c.code == code)
        return;
    noteCellChange(i);
    c.code = std::move(code);
    m_changedCells.set(static_cast<size_t>(i));
    m_textDirty.set(static_cast<size_t>(i));
}

void Editor::setCellPicture(int i, Picture picture)
{
    GridCell& c = m_state.cells[static_cast<size_t>(i)];
    if (c.picture == picture)
        return;
    noteCellChange(i);
    c.picture = std::move(picture);
    m_changedCells.set(static_cast<size_t>(i));
}

} // namespace tavolin
