#pragma once

// The selection's commands in the window: the selection tool (S) and the
// grid menu's entries with their keys (Ctrl+A, Ctrl+C, Ctrl+X, Delete; the
// grid's Escape gives the selection up), the outline and the floating cells shown on the grid, and the
// clipboard: copied cells go on it as the text for the last chat chosen and
// in the program's own form, which another window of it pastes back cell
// for cell, blanks included.

#include "chat/targets.h"
#include "editor/selection_tool.h"
#include "ui/common/window_command.h"

#include <QList>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QWidget;

namespace tavolin {

class Editor;
class GridWidget;

// The clipboard format of copied cells: a grid file of their size, a blank
// cell as an empty line.
inline constexpr const char* kCellsMimeType = "application/x-tavolin-cells";

// The chat copied cells are written for (the one last chosen in Copy for),
// and the code their blank cells are written as there.
struct CopiedCellsChat {
    ChatTarget target = ChatTarget::Classic;
    std::string background;
};

class SelectionCommands final : private SelectionView {
public:
    // `chat` tells, at each copy, which chat the cells' text is for.
    SelectionCommands(QWidget& window, Editor& editor, GridWidget& grid, std::function<CopiedCellsChat()> chat,
                      CommandRunner run);
    ~SelectionCommands() override;

    SelectionTool& tool() { return *m_tool; }
    // "Select" (the tool, checkable), "Select all", "Copy cells", "Cut cells",
    // "Delete cells": for the grid menu.
    QList<QAction*> actions() const { return m_actions; }
    QAction* toolAction() const { return m_select; }

    void copyCells();
    void cutCells();
    // Cells of the program's own form on the clipboard float at `cell`;
    // false when the clipboard holds none (or none that reads).
    bool pasteCells(int cell);

private:
    void selectionShown(const std::optional<CellRect>& rect, bool floating) override;
    void floatingShown(const std::vector<std::pair<int, Picture>>& cells) override;
    void toClipboard(const CellBlock& block);

    Editor& m_editor;
    GridWidget& m_grid;
    std::function<CopiedCellsChat()> m_chat;
    std::unique_ptr<SelectionTool> m_tool;
    QList<QAction*> m_actions;
    QAction* m_select = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_cut = nullptr;
    QAction* m_delete = nullptr;
};

} // namespace tavolin
