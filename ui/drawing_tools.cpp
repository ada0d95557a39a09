#include "ui/frmmain.h"

// The window's drawing tools: mirror painting with its axis line, the grid
// menu's drawing entries, the flips and shifts with their keys, and the
// previews of the gestures (editor/gestures.h) that the grid boxes drive.

#include "editor/drawing.h"
#include "ui/settings.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>

#include <utility>

namespace tavolin {

namespace {

const QString kMirrorSetting = QStringLiteral("drawing/mirror");

} // namespace

void frmMAIN::setUpDrawing()
{
    m_gestures->setMirror(setting(kMirrorSetting, false).toBool());
    placeMirrorAxis();

    // Escape, also with the keys that started the line or rectangle still held.
    m_cancelShape = new QShortcut(this);
    m_cancelShape->setKeys({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::SHIFT | Qt::Key_Escape),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Escape)});
    m_cancelShape->setEnabled(false); // only while a line or rectangle is dragged
    connect(m_cancelShape, &QShortcut::activated, this, [this] { m_gestures->cancel(); });
}

void frmMAIN::setMirrorPainting(bool on)
{
    if (m_gridMenu)
        m_gridMenu->showMirror(on); // comes back here through toggled
    if (m_gestures->mirror() == on)
        return;
    m_gestures->setMirror(on);
    keepSetting(kMirrorSetting, on);
    placeMirrorAxis();
}

void frmMAIN::placeMirrorAxis()
{
    picVAL->showMirrorAxis(m_gestures->mirror());
}

void frmMAIN::shapeUnderway(bool underway)
{
    m_cancelShape->setEnabled(underway);
}

void frmMAIN::previewChanged(const CellSet& changed, const CellSet& shown)
{
    picVAL->showPreview(changed, shown);
}

} // namespace tavolin
