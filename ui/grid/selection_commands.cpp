/*
 * Ties the cell selection to the menu's actions and to the clipboard. A triggered action hands its
 * work to the CommandRunner; the work calls the SelectionTool, which holds this object as its
 * SelectionView. What the view is told goes on to the grid widget and decides whether copy, cut
 * and delete are enabled. A copy puts two forms of one block on the clipboard, chat text and a
 * grid file; a paste reads only the grid file and starts a floating block from it.
 */
#include "ui/grid/selection_commands.h"

#include "chat/chat_text.h"
#include "chat/targets.h"
#include "gridfile/grid_format.h"
#include "ui/common/window_literals.h"
#include "ui/grid/grid_widget.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

#include <variant>

namespace tavolin {

SelectionCommands::SelectionCommands(QWidget& window, Editor& editor, GridWidget& grid,
                                     std::function<CopiedCellsChat()> chat, CommandRunner run)
    : m_editor(editor), m_grid(grid), m_chat(std::move(chat)),
      m_tool(std::make_unique<SelectionTool>(editor, static_cast<SelectionView&>(*this)))
{
    // The keys are the grid's, so that the text boxes keep theirs.
    const auto entry = [&](const char* name, const char* text, QKeySequence keys, std::function<void()> work) {
        auto* a = new QAction(QString::fromUtf8(text), &window);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetShortcut);
        // Ctrl+C is the window's Copy, which copies the selected cells on the grid.
        if (keys != QKeySequence(Qt::CTRL | Qt::Key_C))
            grid.addAction(a);
        // The connection keeps its own copies of `run` and `work`, which outlast the constructor.
        // The works capture `this`, so this object must live as long as its actions can be
        // triggered.
        QObject::connect(a, &QAction::triggered, &window,
                         [run, work = std::move(work)] { run(literals::kSelection, work); });
        return a;
    };
    // A checkable action has changed its state by the time it emits triggered, so isChecked()
    // gives the new state here.
    m_select = entry("actSelectTool", "Select", QKeySequence(Qt::Key_S), [this] { m_tool->setTool(m_select->isChecked()); });
    m_select->setCheckable(true);
    m_select->setToolTip(QStringLiteral("Drag over the grid to select cells, and from inside the selection to move "
                                        "them (S)"));
    QAction* all = entry("actSelectAll", "Select all", QKeySequence(Qt::CTRL | Qt::Key_A), [this] { m_tool->selectAll(); });
    m_copy = entry("actCopyCells", "Copy cells", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { copyCells(); });
    m_cut = entry("actCutCells", "Cut cells", QKeySequence(Qt::CTRL | Qt::Key_X), [this] { cutCells(); });
    m_delete = entry("actDeleteCells", "Delete cells", QKeySequence(Qt::Key_Delete), [this] { m_tool->deleteCells(); });
    m_actions = {m_select, all, m_copy, m_cut, m_delete};
    // Comes last because it uses m_copy, m_cut and m_delete; with no selection yet it disables all
    // three.
    selectionShown(std::nullopt, false);
}

SelectionCommands::~SelectionCommands() = default;

void SelectionCommands::copyCells()
{
    if (m_tool->rect())
        toClipboard(m_tool->copy());
}

void SelectionCommands::cutCells()
{
    if (!m_tool->rect())
        return;
    // Copied before the cut, so that the clipboard gets the cells as they were.
    toClipboard(m_tool->copy());
    m_tool->cut();
}

void SelectionCommands::toClipboard(const CellBlock& block)
{
    auto mime = std::make_unique<QMimeData>();
    const CopiedCellsChat chat = m_chat();
    const ChatParts text = writeForChat(block.cells, GridSize{block.columns, block.rows}, chat.target,
                                        m_editor.palette(), chat.background);
    mime->setText(QString::fromStdString(joinedParts(text)));
    mime->setData(QString::fromLatin1(kCellsMimeType), QByteArray::fromStdString(blockFile(block)));
    // The clipboard takes ownership of the mime data, hence the release.
    QGuiApplication::clipboard()->setMimeData(mime.release());
}

bool SelectionCommands::pasteCells(int cell)
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(QString::fromLatin1(kCellsMimeType)))
        return false;
    const QByteArray bytes = mime->data(QString::fromLatin1(kCellsMimeType));
    // Another program may have put anything there: read as a grid file is.
    auto read = readGridFile(std::string_view(bytes.constData(), size_t(bytes.size())));
    const auto* content = std::get_if<GridFileContent>(&read);
    // A file that reads but names no size is turned down too, since the block's rows and columns
    // come from it.
    if (!content || !content->size)
        return false;
    m_tool->startFloating(blockOfCodes(content->codes, *content->size), cell);
    return true;
}

void SelectionCommands::selectionShown(const std::optional<CellRect>& rect, bool floating)
{
    m_grid.showSelection(rect, floating);
    // A floating selection counts as not selected here, so copy, cut and delete are disabled until
    // it no longer floats.
    const bool selected = rect && !floating;
    for (QAction* a : {m_copy, m_cut, m_delete})
        a->setEnabled(selected);
}

void SelectionCommands::floatingShown(const std::vector<std::pair<int, Picture>>& cells)
{
    m_grid.showFloating(cells);
}

} // namespace tavolin
