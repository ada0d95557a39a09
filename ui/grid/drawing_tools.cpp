#include "ui/grid/drawing_tools.h"

// The window's drawing tools: mirror painting with its axis line, and the
// previews of the gestures (editor/gestures.h) that the grid boxes drive.

#include "ui/grid/grid_widget.h"
#include "ui/state/settings.h"

#include <QShortcut>
#include <QWidget>

namespace tavolin {

namespace {

const QString kMirrorSetting = QStringLiteral("drawing/mirror");

} // namespace

DrawingTools::DrawingTools(QWidget& window, Editor& editor, GridWidget& grid)
    : picVAL(&grid), m_gestures(std::make_unique<DrawingGestures>(editor, static_cast<GestureView&>(*this)))
{
    m_gestures->setMirror(setting(kMirrorSetting, false).toBool());
    placeMirrorAxis();

    // Escape, also with the keys that started the line or rectangle still held.
    m_cancelShape = new QShortcut(&window);
    m_cancelShape->setKeys({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::SHIFT | Qt::Key_Escape),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Escape)});
    m_cancelShape->setEnabled(false); // only while a line or rectangle is dragged
    QObject::connect(m_cancelShape, &QShortcut::activated, &window, [this] { m_gestures->cancel(); });
}

DrawingTools::~DrawingTools()
{
    m_gestures.reset();
    delete m_cancelShape;
}

void DrawingTools::setMirror(bool on)
{
    if (m_gestures->mirror() == on)
        return;
    m_gestures->setMirror(on);
    keepSetting(kMirrorSetting, on);
    placeMirrorAxis();
}

void DrawingTools::placeMirrorAxis()
{
    picVAL->showMirrorAxis(m_gestures->mirror());
}

void DrawingTools::shapeUnderway(bool underway)
{
    m_cancelShape->setEnabled(underway);
}

void DrawingTools::previewChanged(const CellSet& changed, const CellSet& shown)
{
    picVAL->showPreview(changed, shown);
}

} // namespace tavolin
