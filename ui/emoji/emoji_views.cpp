/*
 * Feeds lists of emoji to icon views and paints their cells. The model holds plain indices: those
 * below kExtraEntry point into the emoji table, the others into a separate list of extra entries,
 * and data() turns an index into a picture, name or text when the view asks. emojiView() sets up a
 * list view over a model with a delegate that paints each cell from its decoration picture alone.
 * Replacing the list resets the model, which also clears the current item and selection of its
 * views.
 */
#include "ui/emoji/emoji_views.h"

#include "emoji/emoji_names.h"
#include "emoji/emoji_table.h"
#include "picture/emoji_pictures.h"
#include "picture/pictures.h"

#include <QGuiApplication>
#include <QListView>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace tavolin {

QString textOf(int index)
{
    return fromUtf8(emojiAt(index).text);
}

// A null `language` and an empty name in it are treated alike: both fall back to the table's own
// name.
QString nameIn(const EmojiNames* language, int index)
{
    const std::string_view local = language ? language->name(index) : std::string_view();
    return fromUtf8(local.empty() ? emojiAt(index).name : local);
}

// The cast also yields null for a null picture, so a missing picture and one of another image type
// both come back as a null pixmap, which callers test with isNull().
QPixmap pixmapOf(EmojiPictures& pictures, int index)
{
    const auto* image = dynamic_cast<const QtImage*>(pictures.picture(index).get());
    return image ? image->pixmapFor(qApp->devicePixelRatio()) : QPixmap();
}

// Keeps references to its sources, not copies, so they must outlive the model. `language` may be
// null; `extras` may not be once the list holds an index from kExtraEntry up.
EmojiListModel::EmojiListModel(EmojiPictures& pictures, const EmojiNames* language,
                               const std::vector<EmojiPicker::ExtraEntry>* extras, QObject* parent)
    : QAbstractListModel(parent), m_pictures(pictures), m_language(language), m_extras(extras)
{
}

void EmojiListModel::setEmoji(std::vector<int> emoji)
{
    beginResetModel();
    m_emoji = std::move(emoji);
    endResetModel();
}

QVariant EmojiListModel::data(const QModelIndex& index, int role) const
{
    const int e = emojiAt(index);
    if (e < 0)
        return {};
    if (e >= EmojiPicker::kExtraEntry) {
        // Extra entries are numbered from kExtraEntry, so kExtraEntry + 2 reads the third one. An
        // index past the end of the list shows nothing.
        const size_t k = size_t(e - EmojiPicker::kExtraEntry);
        if (k >= m_extras->size())
            return {};
        const EmojiPicker::ExtraEntry& x = (*m_extras)[k];
        return role == Qt::DecorationRole                                      ? QVariant(x.picture)
               : role == Qt::ToolTipRole || role == Qt::AccessibleTextRole ? QVariant(x.name)
               : role == Qt::UserRole                                        ? QVariant(x.text)
                                                                             : QVariant();
    }
    switch (role) {
    case Qt::DecorationRole: {
        const QPixmap pixmap = pixmapOf(m_pictures, e);
        // A null pixmap becomes an empty variant, so the view sees no decoration at all.
        return pixmap.isNull() ? QVariant() : QVariant(pixmap);
    }
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole: return nameIn(m_language, e);
    case Qt::UserRole: return textOf(e);
    default: return {};
    }
}

namespace {

// Draws an emoji as it is, never tinted: the selected one framed in the
// highlight colour, the current one of a focused view ringed.
class EmojiDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const QPixmap pixmap = index.data(Qt::DecorationRole).value<QPixmap>();
        if (!pixmap.isNull()) {
            const QSizeF size = pixmap.deviceIndependentSize();
            // Centring uses the size in logical pixels: at a ratio of 2, a pixmap 40 pixels wide
            // takes 20 units of the cell.
            const QPointF at = QRectF(option.rect).center() - QPointF(size.width() / 2, size.height() / 2);
            painter->drawPixmap(at.toPoint(), pixmap);
        }
        // The Active group keeps the frame's colour the same when the window loses focus.
        const QColor highlight = option.palette.color(QPalette::Active, QPalette::Highlight);
        if (option.state & QStyle::State_Selected) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(highlight, 2));
            painter->setBrush(Qt::NoBrush);
            // The pen is 2 wide and centred on the outline, so an inset of 1 keeps the stroke
            // inside the cell.
            painter->drawRoundedRect(QRectF(option.rect).adjusted(1, 1, -1, -1), 4, 4);
        } else if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(highlight, 1, Qt::DotLine));
            painter->drawRect(QRectF(option.rect).adjusted(1.5, 1.5, -1.5, -1.5));
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(kCellSide, kCellSide);
    }
};

} // namespace

QListView* emojiView(QAbstractItemModel* model, const QString& name, QWidget* parent)
{
    auto* view = new QListView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setViewMode(QListView::IconMode);
    view->setMovement(QListView::Static);
    view->setResizeMode(QListView::Adjust);
    view->setUniformItemSizes(true);
    view->setIconSize(QSize(kEmojiPictureSide, kEmojiPictureSide));
    view->setGridSize(QSize(kCellSide, kCellSide));
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setDragEnabled(false);
    view->setTabKeyNavigation(false);
    // The view does not take ownership of a delegate, so the view is made its parent to have it
    // deleted along with it.
    view->setItemDelegate(new EmojiDelegate(view));
    return view;
}

} // namespace tavolin
