/*
 * Keeps the user's edits as steps on two stacks and replays them through the editor. gridEdited
 * turns a reported change into a step on the undo stack and empties the redo stack; undo and redo
 * take the top step of one stack, have apply put the grid into its earlier or later state, and lay
 * it on the other. m_applying is set during that restore, so its report makes no new step. m_bytes
 * is the sum of `bytes` over both stacks.
 */
#include "editor/history.h"

#include <algorithm>

namespace tavolin {

// A limit below 1 becomes 1, so trim leaves the newest step in place. The editor is held by
// reference and called again in the destructor, so it must outlive this object.
History::History(Editor& editor, size_t maxSteps, size_t maxBytes)
    : m_editor(editor), m_maxSteps(maxSteps < 1 ? 1 : maxSteps), m_maxBytes(maxBytes)
{
    m_editor.addObserver(this);
}

History::~History()
{
    m_editor.removeObserver(this);
}

size_t History::sizeOf(const Step& step)
{
    size_t n = sizeof(Step) + step.label.capacity() + step.cells.capacity() * sizeof(CellChange);
    for (const auto* changes : {&step.cells, &step.wholeBefore, &step.wholeAfter}) {
        // The capacity of `cells` is already in the first sum; the loop visits it only for its
        // code strings.
        if (changes != &step.cells)
            n += changes->capacity() * sizeof(CellChange);
        for (const CellChange& c : *changes)
            n += c.before.code.size() + c.after.code.size();
    }
    return n;
}

std::vector<History::CellChange> History::whole(const Cells& cells)
{
    const GridCell blank;
    std::vector<CellChange> kept;
    // Counted first and made in one allocation: a whole 100 by 100 grid (a
    // file loaded) grown a step at a time moved every cell a dozen times.
    kept.reserve(static_cast<size_t>(
        std::count_if(cells.begin(), cells.end(), [&](const GridCell& c) { return !(c == blank); })));
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!(cells[i] == blank))
            kept.push_back({static_cast<int>(i), cells[i], blank});
    }
    return kept;
}

Cells History::cellsOf(const std::vector<CellChange>& whole, GridSize size)
{
    Cells cells(static_cast<size_t>(size.cellCount()));
    for (const CellChange& c : whole)
        cells[static_cast<size_t>(c.index)] = c.before;
    return cells;
}

void History::gridEdited(const GridChange& change, std::string_view label)
{
    if (m_applying)
        return;
    Step step;
    step.label = label;
    step.sizeBefore = change.sizeBefore;
    step.sizeAfter = change.now.size;
    const Cells& now = change.now.cells;
    // Cell counts are compared, not shapes: 12 by 10 and 15 by 8 both hold 120 cells, so a change
    // between them is kept cell by cell. apply tests the count too.
    if (change.wholeBefore && change.wholeBefore->size() != now.size()) {
        step.wholeBefore = whole(*change.wholeBefore);
        step.wholeAfter = whole(now);
    } else if (change.wholeBefore) {
        for (size_t i = 0; i < now.size(); ++i) {
            const GridCell& was = (*change.wholeBefore)[i];
            if (!(was == now[i]))
                step.cells.push_back({static_cast<int>(i), was, now[i]});
        }
    } else if (change.cellsBefore) {
        step.cells.reserve(change.cellsBefore->size());
        for (const auto& [i, was] : *change.cellsBefore) {
            const GridCell& is = now[static_cast<size_t>(i)];
            if (!(was == is))
                step.cells.push_back({i, was, is});
        }
    }
    step.bytes = sizeOf(step);
    m_bytes += step.bytes;
    m_undo.push_back(std::move(step));
    for (const Step& s : m_redo)
        m_bytes -= s.bytes;
    m_redo.clear();
    trim();
}

void History::trim()
{
    // The byte limit alone leaves the last undo step, however large. Redo steps count in m_bytes
    // but are not dropped here.
    while (m_undo.size() > m_maxSteps || (m_bytes > m_maxBytes && m_undo.size() > 1)) {
        m_bytes -= m_undo.front().bytes;
        m_undo.pop_front();
    }
}

void History::apply(const Step& step, bool forward)
{
    // Starts from the grid as it stands, since a step may hold only the cells it changed; steps
    // must therefore be applied in stack order.
    GridState target = m_editor.state();
    target.size = forward ? step.sizeAfter : step.sizeBefore;
    if (target.size.cellCount() != static_cast<int>(target.cells.size()))
        target.cells = cellsOf(forward ? step.wholeAfter : step.wholeBefore, target.size);
    for (const CellChange& c : step.cells)
        target.cells[static_cast<size_t>(c.index)] = forward ? c.after : c.before;
    // What the restore reports is this step itself, not a new one.
    struct Applying {
        bool& flag;
        explicit Applying(bool& f) : flag(f) { flag = true; }
        ~Applying() { flag = false; }
    } applying(m_applying);
    m_editor.restore(target, forward ? "redo" : "undo");
}

void History::undo()
{
    if (m_undo.empty())
        return;
    // The step changes stacks with its `bytes` intact, so m_bytes stays as it is.
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    apply(step, false);
    m_redo.push_back(std::move(step));
}

void History::redo()
{
    if (m_redo.empty())
        return;
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    apply(step, true);
    m_undo.push_back(std::move(step));
    trim();
}

void History::clear()
{
    m_undo.clear();
    m_redo.clear();
    m_bytes = 0;
}

} // namespace tavolin
