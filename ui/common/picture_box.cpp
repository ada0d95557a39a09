/*
 * Draws a bordered picture box and turns mouse, keyboard and screen reader input into BoxAction
 * reports, leaving their meaning to whoever receives the signal. Setters store the new state and
 * then ask for a repaint or announce the change; paintEvent passes the stored picture and the
 * focus state to paintBox. The accessible class reads the same box, and its press action takes the
 * same path as Space.
 */
#include "ui/common/picture_box.h"

#include "editor/palette.h"
#include "picture/render.h"
#include "picture/pictures.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace tavolin {

namespace {

// What screen readers see of a picture box: its role, its name, its tooltip
// as the description, a press action, and for a grid box its value.
class PictureBoxAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PictureBoxAccessible(PictureBox* box) : QAccessibleWidget(box, box->accessibleRole()) {}

    PictureBox* box() const { return static_cast<PictureBox*>(widget()); }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // This asks whether a value was set, not what it is: entry 0 and -1 both offer the value
        // interface, and a box never given a value does not.
        if (type == QAccessible::ValueInterface && box()->value())
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        // The value is a bare entry number, so the name is given as its text instead.
        if (t == QAccessible::Value)
            return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            box()->activate();
        else
            QAccessibleWidget::doAction(action);
    }

    // The value is the palette entry the cell holds; the user changes it by
    // painting, not through the screen reader's value setting.
    QVariant currentValue() const override { return box()->value().value_or(-1); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return kPaletteSize - 1; }
    QVariant minimumValue() const override { return -1; }
    QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface* pictureBoxAccessible(const QString& className, QObject* object)
{
    // The class name Qt passes includes the namespace, so the string must follow any renaming of
    // the class or namespace. Null leaves other objects to other factories.
    if (className == QLatin1String("tavolin::PictureBox") && object && object->isWidgetType())
        return new PictureBoxAccessible(static_cast<PictureBox*>(object));
    return nullptr;
}

} // namespace

PictureBox::PictureBox(int index, QAccessible::Role role, QWidget* parent)
    : QWidget(parent), m_index(index), m_role(role)
{
    // A function-local static runs its initialiser once, so the first box built installs the
    // factory for all of them.
    static const bool factoryInstalled = (QAccessible::installFactory(pictureBoxAccessible), true);
    (void)factoryInstalled;
    setContentsMargins(1, 1, 1, 1); // the border
    setForegroundRole(QPalette::Text);
    // Qt no longer clears the background first, so painting must cover every pixel; the fill at
    // the start of paintBox does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::setPicture(const Picture& picture)
{
    if (picture == m_picture)
        return;
    m_picture = picture;
    m_pixmap = pixmapOf(picture);
    update();
}

void PictureBox::setName(const QString& name)
{
    if (name == accessibleName())
        return;
    setAccessibleName(name); // announced as a change of the name
}

void PictureBox::setValue(int value)
{
    // An empty optional equals no number, so the first value is announced even when it is -1.
    if (m_value == value)
        return;
    m_value = value;
    QAccessibleValueChangeEvent event(this, value);
    // The value is stored before this, so a screen reader that asks back during the announcement
    // gets the new one.
    QAccessible::updateAccessibility(&event);
}

// Lightness runs from 0 to 255. Black text over white differs by 255 and is kept; text of
// lightness 200 over white differs by 55, so the border turns mid-grey.
QColor boxBorder(const QColor& text, const QColor& background)
{
    // The window-text colour, unless that is too close to the box's
    // background to see (a dark theme's over a light box, a dark chat's
    // background under dark text).
    return std::abs(text.lightness() - background.lightness()) >= 128 ? text : QColor(0x80, 0x80, 0x80);
}

void paintBox(QPainter& painter, const QRect& box, const QColor& background, const QColor& border,
              const QPixmap& picture, const QColor& ring)
{
    painter.fillRect(box, background);
    painter.setPen(border);
    // A one-pixel pen draws the outline one pixel past the rectangle's width and height, hence the
    // shrinking: a box 24 wide is outlined from column 0 to 23.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    const QRect inside = box.adjusted(1, 1, -1, -1);
    if (!picture.isNull()) {
        painter.setClipRect(inside);
        painter.drawPixmap(inside.topLeft(), picture);
        painter.setClipping(false);
    }
    if (ring.isValid()) {
        // A ring two pixels wide just inside the border.
        const int l = inside.left(), t = inside.top(), w = inside.width(), h = inside.height();
        painter.fillRect(l, t, w, 2, ring);
        painter.fillRect(l, t + h - 2, w, 2, ring);
        // The sides fit between the top and bottom strips, so no pixel is painted twice: with an
        // inside 22 high, they start 2 down and are 18 high.
        painter.fillRect(l, t + 2, 2, h - 4, ring);
        painter.fillRect(l + w - 2, t + 2, 2, h - 4, ring);
    }
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto* image = dynamic_cast<const QtImage*>(m_picture.get());
    // A picture that is not a QtImage, or whose pixmap is null, is drawn from the stored pixmap
    // whatever the screen's density.
    const QPixmap& shown = image && !m_pixmap.isNull() ? image->pixmapFor(devicePixelRatioF()) : m_pixmap;
    paintBox(painter, rect(), QColor::fromRgb(kPictureBackground),
             boxBorder(palette().color(foregroundRole()), QColor::fromRgb(kPictureBackground)), shown,
             hasFocus() ? palette().color(QPalette::Highlight) : QColor());
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        report(BoxAction::LeftPress, event->globalPosition().toPoint(), 0, 0,
               event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    } else if (event->button() == Qt::RightButton && !(event->modifiers() & Qt::ShiftModifier)) {
        report(BoxAction::RightPress); // Shift+right click is the menu's
    }
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    // Both tests are needed: the press must have begun on this box, and the button must still be
    // down.
    if (m_pressed && (event->buttons() & Qt::LeftButton))
        report(BoxAction::Drag, event->globalPosition().toPoint());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool left = m_pressed && event->button() == Qt::LeftButton;
    // Worked out before m_pressed is cleared. A release outside the box still ends the stroke but
    // is no click; one inside reports LeftRelease first, then Click.
    const bool click = left && rect().contains(event->position().toPoint());
    if (left)
        m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    if (left)
        report(BoxAction::LeftRelease);
    if (click)
        report(BoxAction::Click);
}

void PictureBox::keyPressEvent(QKeyEvent* event)
{
    // Tested ahead of the modifier check below, which would otherwise send Ctrl+V to the base
    // class.
    if (event->matches(QKeySequence::Paste)) {
        report(BoxAction::Paste);
        return;
    }
    if (event->key() == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
        report(BoxAction::ContextMenu, mapToGlobal(rect().center()));
        return;
    }
    // Keys on the number pad carry a modifier of their own; without removing it, the pad's Enter
    // and arrows would count as modified.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space && modifiers == Qt::ControlModifier) {
        report(BoxAction::FillRegion);
        return;
    }
    // Arrows reported from here are therefore unmodified; Shift+Left, for one, goes to the base
    // class.
    if (modifiers) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left: report(BoxAction::Arrow, {}, -1, 0); break;
    case Qt::Key_Right: report(BoxAction::Arrow, {}, 1, 0); break;
    case Qt::Key_Up: report(BoxAction::Arrow, {}, 0, -1); break;
    case Qt::Key_Down: report(BoxAction::Arrow, {}, 0, 1); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: report(BoxAction::Activate); break;
    default: QWidget::keyPressEvent(event); return;
    }
}

void PictureBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu comes with the menu key (Shift+F10 above) or Shift+right
    // click; a plain right click is a RightPress and nothing more.
    if (event->reason() == QContextMenuEvent::Mouse) {
        if (event->modifiers() & Qt::ShiftModifier)
            report(BoxAction::ContextMenu, event->globalPos());
        return;
    }
    // The menu was asked for from the keyboard, so it opens at the box's centre, not at the
    // pointer.
    report(BoxAction::ContextMenu, mapToGlobal(rect().center()));
}

void PictureBox::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The focus ring is drawn from hasFocus(), so gaining or losing focus needs a repaint.
    update();
}

void PictureBox::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace tavolin
