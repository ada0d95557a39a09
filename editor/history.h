#pragma once

#include "editor/editor.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace tavolin {

// Undo and redo for every edit of the grid (cells and size). Listens to
// the editor: each finished edit becomes one step, stored as the cells it
// changed (before and after) and the size before and after, so a step
// costs what it changed, not a whole grid; a step that changed the size
// keeps both whole grids (the cells cut off come back with it). Keeps at most `maxSteps` steps and
// about `maxBytes` of codes; the oldest go first.
class History : private EditorObserver {
public:
    explicit History(Editor& editor, size_t maxSteps = 1000, size_t maxBytes = 8u << 20);
    ~History() override;
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    size_t undoSteps() const { return m_undo.size(); }
    size_t redoSteps() const { return m_redo.size(); }
    size_t bytes() const { return m_bytes; }

    // Brings the grid back to before the last edit (or forward again).
    // Each is itself one edit of the editor, and rebuilds the text.
    void undo();
    void redo();
    void clear();

    // Runs `work`, whose grid edits are none of the user's to undo (pictures
    // that arrived for codes the grid already holds): no step is kept of them.
    template<class Work>
    void unrecorded(const Work& work)
    {
        struct Restore {
            bool& flag;
            bool was;
            ~Restore() { flag = was; }
        } restore{m_applying, m_applying};
        m_applying = true;
        work();
    }

private:
    struct CellChange {
        int index;
        GridCell before;
        GridCell after;
    };
    struct Step {
        std::string label;
        std::vector<CellChange> cells;
        GridSize sizeBefore;
        GridSize sizeAfter;
        // When the size changed: every cell that is not blank without a
        // picture, before and after (`before` of each, by its own index).
        std::vector<CellChange> wholeBefore;
        std::vector<CellChange> wholeAfter;
        size_t bytes = 0;
    };

    void gridEdited(const GridChange& change, std::string_view label) override;
    void apply(const Step& step, bool forward);
    void trim();
    static size_t sizeOf(const Step& step);
    static std::vector<CellChange> whole(const Cells& cells);
    static Cells cellsOf(const std::vector<CellChange>& whole, GridSize size);

    Editor& m_editor;
    size_t m_maxSteps;
    size_t m_maxBytes;
    std::deque<Step> m_undo;
    std::vector<Step> m_redo;
    size_t m_bytes = 0;
    bool m_applying = false;
};

} // namespace tavolin
