#include "ui/frmmain.h"

// The window's drawing tools: mirror painting with its axis line, the grid
// menu's drawing entries, the flips and shifts with their keys, and the
// previews of the gestures (editor/gestures.h) that the grid boxes drive.

#include "editor/drawing.h"
#include "ui/picture_box.h"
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
    // The axis line lies over the grid boxes and lets the pointer through to them.
    m_mirrorAxis = new QWidget(this);
    m_mirrorAxis->setObjectName(QStringLiteral("mirrorAxis"));
    m_mirrorAxis->setAccessibleName(QStringLiteral("Mirror axis"));
    m_mirrorAxis->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_mirrorAxis->setAutoFillBackground(true);
    m_mirrorAxis->setBackgroundRole(QPalette::Highlight);
    m_mirrorAxis->hide();
    m_gestures->setMirror(setting(kMirrorSetting, false).toBool());
    placeMirrorAxis();

    // Escape, also with the keys that started the line or rectangle still held.
    m_cancelShape = new QShortcut(this);
    m_cancelShape->setKeys({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::SHIFT | Qt::Key_Escape),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Escape)});
    m_cancelShape->setEnabled(false); // only while a line or rectangle is dragged
    connect(m_cancelShape, &QShortcut::activated, this, [this] { m_gestures->cancel(); });
}

void frmMAIN::addDrawingEntries(QMenu* menu)
{
    QAction* fill = menu->addAction(QStringLiteral("Fill region"), this, asCommand(literals::kGridClick, [this] {
                                        m_gestures->fillRegion(m_menuCell);
                                    }));
    fill->setObjectName(QStringLiteral("actFillRegion"));
    fill->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space));
    fill->setShortcutContext(Qt::WidgetShortcut); // the key is the focused grid box's
    m_mirrorAction = menu->addAction(QStringLiteral("Mirror painting"));
    m_mirrorAction->setObjectName(QStringLiteral("actMirrorPainting"));
    m_mirrorAction->setCheckable(true);
    m_mirrorAction->setChecked(m_gestures->mirror());
    connect(m_mirrorAction, &QAction::toggled, this, &frmMAIN::setMirrorPainting);
    menu->addSeparator();
    for (QAction* a : m_moveActions)
        menu->addAction(a);
    menu->addSeparator();
}

void frmMAIN::setMirrorPainting(bool on)
{
    if (m_mirrorAction && m_mirrorAction->isChecked() != on)
        m_mirrorAction->setChecked(on); // comes back here through toggled
    if (m_gestures->mirror() == on)
        return;
    m_gestures->setMirror(on);
    keepSetting(kMirrorSetting, on);
    placeMirrorAxis();
}

void frmMAIN::placeMirrorAxis()
{
    if (!m_mirrorAxis)
        return;
    const int columns = GridLayout::columnsFor(m_editor->SizeMode());
    const QRect first = picVAL[0]->geometry();
    const QRect last = picVAL[kCellCount - 1]->geometry();
    // Two pixels wide, on the boundary between the middle columns, or down
    // the middle of the middle column at an odd width.
    const QRect rowEnd = picVAL[static_cast<size_t>(columns - 1)]->geometry();
    const int centre = (first.left() + rowEnd.right() + 1 + 1) / 2;
    m_mirrorAxis->setGeometry(centre - 1, first.top(), 2, last.bottom() + 1 - first.top());
    m_mirrorAxis->setVisible(m_gestures->mirror());
    m_mirrorAxis->raise();
}

int frmMAIN::gridCellAt(const QPoint& globalPosition) const
{
    auto* box = qobject_cast<PictureBox*>(childAt(mapFromGlobal(globalPosition)));
    if (!box || box->index() < 0 || box != picVAL[static_cast<size_t>(box->index())])
        return -1;
    return box->index();
}

void frmMAIN::shapeUnderway(bool underway)
{
    m_cancelShape->setEnabled(underway);
}

void frmMAIN::previewChanged(const CellSet& changed, const CellSet& shown)
{
    for (int i = 0; i < kCellCount; ++i) {
        if (changed.test(static_cast<size_t>(i)))
            picVAL[static_cast<size_t>(i)]->setPicture(shown.test(static_cast<size_t>(i)) ? m_editor->currentPicture()
                                                                                          : m_editor->cell(i).picture);
    }
}

} // namespace tavolin
