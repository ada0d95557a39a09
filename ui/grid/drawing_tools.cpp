#include "ui/grid/drawing_tools.h"

// The window's drawing tools: the symmetry with its axes, and the previews of the gestures (editor/gestures.h) that the grid boxes drive.

#include "ui/grid/grid_widget.h"
#include "ui/state/settings.h"

#include <QShortcut>
#include <QWidget>

namespace tavolin {

namespace {

const QString kSymmetrySetting = QStringLiteral("drawing/symmetry");
// Kept before there were other symmetries than mirror painting.
const QString kMirrorSetting = QStringLiteral("drawing/mirror");

Symmetry keptSymmetry()
{
    const QVariant kept = setting(kSymmetrySetting, QVariant());
    if (kept.isValid())
        return symmetryFromKey(kept.toString().toStdString()).value_or(Symmetry::Off);
    return setting(kMirrorSetting, false).toBool() ? Symmetry::LeftRight : Symmetry::Off;
}

} // namespace

DrawingTools::DrawingTools(QWidget& window, Editor& editor, GridWidget& grid)
    : picVAL(&grid), m_gestures(std::make_unique<DrawingGestures>(editor, static_cast<GestureView&>(*this)))
{
    m_gestures->setSymmetry(keptSymmetry());
    placeAxes();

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

void DrawingTools::setSymmetry(Symmetry s)
{
    if (m_gestures->symmetry() == s)
        return;
    m_gestures->setSymmetry(s);
    keepSetting(kSymmetrySetting, QString::fromUtf8(symmetryKey(s)));
    placeAxes();
}

void DrawingTools::placeAxes()
{
    picVAL->showSymmetry(m_gestures->symmetry());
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
