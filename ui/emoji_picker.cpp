/*
 * Runs a window for finding and choosing an emoji by search, group or recent use. refresh() is the
 * centre: the search text, the group tab and the skin tone all lead to it, and it refills the
 * result model, selects the first result and updates the status line. Enter, activation and clicks
 * all end in choose(), which stores the recent list, closes the window and emits chosen(). The
 * skin tone and the recent emoji are kept in the settings and read back when the window is built.
 */
#include "ui/emoji_picker.h"

#include "emoji/emoji_table.h"
#include "picture/emoji_pictures.h"
#include "picture/pictures.h"
#include "ui/settings.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tavolin {

namespace {

constexpr int kCellSide = 28;
constexpr int kColumns = 12;
constexpr int kRows = 9;
// 12 columns by 9 rows, so 108 pictures are prepared at once.
constexpr size_t kScreenful = kColumns * kRows;

// The order matters: a name's position is the tone number that is stored in the settings and
// passed to emojiWithTone().
const char* const kToneNames[] = {"None", "Light", "Medium-light", "Medium", "Medium-dark", "Dark"};

// The length is passed along because a string_view need not end in a null character.
QString nameOf(int index)
{
    const std::string_view name = emojiAt(index).name;
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

QString textOf(int index)
{
    const std::string_view text = emojiAt(index).text;
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

// A list of emoji for a view: each shows its picture (drawn when the view
// first asks for it), and its name is its tooltip and accessible name.
class EmojiListModel : public QAbstractListModel {
public:
    EmojiListModel(EmojiPictures& pictures, QObject* parent) : QAbstractListModel(parent), m_pictures(pictures) {}

    // Resetting the model makes attached views drop their current item, so a caller that needs one
    // must set it again afterwards.
    void setEmoji(std::vector<int> emoji)
    {
        beginResetModel();
        m_emoji = std::move(emoji);
        endResetModel();
    }
    const std::vector<int>& emoji() const { return m_emoji; }
    // Gives -1 for an invalid index or a row past the end; data() and choose() both take a
    // negative value as nothing to do.
    int emojiAt(const QModelIndex& index) const
    {
        return index.isValid() && index.row() < int(m_emoji.size()) ? m_emoji[size_t(index.row())] : -1;
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_emoji.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int e = emojiAt(index);
        if (e < 0)
            return {};
        switch (role) {
        case Qt::DecorationRole: {
            // The cast gives null both for no picture and for another image type, and the cell
            // then stays without a decoration.
            const auto* image = dynamic_cast<const QtImage*>(m_pictures.picture(e).get());
            if (!image)
                return {};
            return image->pixmapFor(qApp->devicePixelRatio());
        }
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole: return nameOf(e);
        case Qt::UserRole: return textOf(e);
        default: return {};
        }
    }

private:
    EmojiPictures& m_pictures;
    std::vector<int> m_emoji;
};

namespace {

// The view does not own the model; here the models are children of the picker and are deleted with
// it.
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
    return view;
}

} // namespace

// Builds the widgets, then restores the saved state, and connects signals last. With that order,
// filling the tabs and setting the saved tone run no slots, so refresh() runs once, when every
// widget it reads exists.
EmojiPicker::EmojiPicker(EmojiPictures& pictures, QWidget* parent)
    : QWidget(parent, Qt::Window), m_pictures(pictures)
{
    setObjectName(QStringLiteral("emojiPicker"));
    setWindowTitle(QStringLiteral("Emoji"));
    setAccessibleName(QStringLiteral("Emoji"));

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("emojiSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search emoji"));
    m_search->setAccessibleName(QStringLiteral("Search emoji"));
    m_search->setClearButtonEnabled(true);
    // Sends the box's key presses through eventFilter() first, so Enter and the down keys can act
    // on the results while the box has focus.
    m_search->installEventFilter(this);

    auto* recentLabel = new QLabel(QStringLiteral("Recently used"), this);
    m_recentModel = new EmojiListModel(pictures, this);
    m_recent = emojiView(m_recentModel, QStringLiteral("emojiRecent"), this);
    m_recent->setAccessibleName(QStringLiteral("Recently used"));
    m_recent->setWrapping(false);
    m_recent->setFlow(QListView::LeftToRight);
    m_recent->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_recent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for one row of cells: with a frame 1 wide, 28 + 2 + 2 = 32.
    m_recent->setFixedHeight(kCellSide + 2 * m_recent->frameWidth() + 2);
    recentLabel->setBuddy(m_recent);

    m_groups = new QTabBar(this);
    m_groups->setObjectName(QStringLiteral("emojiGroups"));
    m_groups->setAccessibleName(QStringLiteral("Groups"));
    m_groups->setExpanding(false);
    m_groups->setUsesScrollButtons(true);
    m_groups->setDrawBase(false);
    m_groups->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed); // its arrows scroll the tabs
    for (int g = 0; g < emojiGroupCount(); ++g) {
        const std::string_view name = emojiGroupName(g);
        // "&" would mark a shortcut key.
        m_groups->addTab(QString::fromUtf8(name.data(), qsizetype(name.size())).replace(u'&', QStringLiteral("&&")));
    }

    m_resultModel = new EmojiListModel(pictures, this);
    m_results = emojiView(m_resultModel, QStringLiteral("emojiResults"), this);
    m_results->setAccessibleName(QStringLiteral("Emoji"));
    // Leaves 12 * 28 = 336 for the cells, plus the scroll bar and a small margin, so the bar does
    // not cost a column.
    m_results->setMinimumSize(kColumns * kCellSide + m_results->verticalScrollBar()->sizeHint().width() + 4,
                              kRows * kCellSide);
    m_results->installEventFilter(this);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("emojiStatus"));
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // a longer text never widens the window

    auto* toneLabel = new QLabel(QStringLiteral("Skin tone:"), this);
    m_tones = new QComboBox(this);
    m_tones->setObjectName(QStringLiteral("emojiSkinTone"));
    for (const char* tone : kToneNames)
        m_tones->addItem(QString::fromLatin1(tone));
    toneLabel->setBuddy(m_tones);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(toneLabel);
    bottom->addWidget(m_tones);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(recentLabel);
    layout->addWidget(m_recent);
    layout->addWidget(m_groups);
    layout->addWidget(m_results, 1);
    layout->addWidget(m_status);
    layout->addLayout(bottom);

    // The clamp keeps a stored value within the six entries of the box: a stored 9 becomes 5, and
    // text that is no number becomes 0.
    m_tones->setCurrentIndex(std::clamp(setting(QStringLiteral("emoji/skinTone"), 0).toInt(), 0, 5));
    loadRecent();
    refresh();

    connect(m_search, &QLineEdit::textChanged, this, &EmojiPicker::refresh);
    // Clearing the search emits textChanged, which runs refresh() itself, so each branch refreshes
    // once.
    connect(m_groups, &QTabBar::currentChanged, this, [this] {
        if (!m_search->text().isEmpty())
            m_search->clear(); // a group is browsed, not searched
        else
            refresh();
    });
    connect(m_tones, &QComboBox::currentIndexChanged, this, &EmojiPicker::toneChanged);
    for (QListView* view : {m_results, m_recent}) {
        // The cast holds because both views were given an EmojiListModel above. Each view's
        // handlers look the index up in that view's own model.
        auto* model = static_cast<EmojiListModel*>(view->model());
        connect(view, &QListView::activated, this, [this, model](const QModelIndex& i) { choose(model->emojiAt(i)); });
        // A style that activates items on a single click chooses through activated already.
        connect(view, &QListView::clicked, this, [this, model, view](const QModelIndex& i) {
            if (!view->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, view))
                choose(model->emojiAt(i));
        });
    }
    setTabOrder(m_search, m_recent);
    setTabOrder(m_recent, m_groups);
    setTabOrder(m_groups, m_results);
    setTabOrder(m_results, m_tones);
}

EmojiPicker::~EmojiPicker() = default;

// The last query stays in the box but is selected, so typing replaces it at once.
void EmojiPicker::open()
{
    show();
    raise();
    activateWindow();
    m_search->selectAll();
    m_search->setFocus(Qt::ActiveWindowFocusReason);
}

// The results as shown, with the skin tone already applied.
std::vector<int> EmojiPicker::shownEmoji() const
{
    return m_resultModel->emoji();
}

std::vector<int> EmojiPicker::recentEmoji() const
{
    return m_recentModel->emoji();
}

int EmojiPicker::skinTone() const
{
    return m_tones->currentIndex();
}

// Rebuilds the results from the search text, the current group and the skin tone. A blank query
// browses the current group; any other searches without regard to the group.
void EmojiPicker::refresh()
{
    const QString query = m_search->text().trimmed();
    std::vector<int> found;
    if (query.isEmpty()) {
        const int group = m_groups->currentIndex();
        // The result of an empty search is narrowed to the current tab's group, keeping its order.
        for (int e : searchEmoji({}))
            if (tavolin::emojiAt(e).groupIndex == group)
                found.push_back(e);
    } else {
        found = searchEmoji(query.toStdString());
    }
    const int tone = skinTone();
    // The tone is applied after filtering and replaces entries in place, so neither the count nor
    // the order changes.
    for (int& e : found)
        e = emojiWithTone(e, tone);
    // The first screenful's pictures are drawn together, not one by one as
    // the view asks.
    m_pictures.prepare(std::vector<int>(found.begin(), found.begin() + std::min<size_t>(found.size(), kScreenful)));
    m_resultModel->setEmoji(std::move(found));
    // Counted from the model, since `found` has just been moved from.
    const int count = int(m_resultModel->emoji().size());
    // The reset cleared the current item. Setting the first one again is what lets Enter in the
    // search box choose the best-placed result without leaving the box.
    if (count > 0)
        m_results->setCurrentIndex(m_resultModel->index(0));
    // The count is read out as the results change.
    QString status;
    if (query.isEmpty()) {
        const std::string_view group = emojiGroupName(m_groups->currentIndex());
        status = QStringLiteral("%1: %2 emoji").arg(QString::fromUtf8(group.data(), qsizetype(group.size()))).arg(count);
    } else if (count == 0)
        status = QStringLiteral("No emoji found");
    else
        status = QStringLiteral("%1 found, first: %2").arg(count).arg(nameOf(m_resultModel->emoji().front()));
    m_status->setText(status);
    m_results->setAccessibleDescription(status);
    // Sent after the label has its new text, so that a screen reader asking for the name gets the
    // new status.
    QAccessibleEvent changed(m_status, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

// Recent emoji are left as they are: each keeps the tone it was chosen with.
void EmojiPicker::toneChanged(int tone)
{
    keepSetting(QStringLiteral("emoji/skinTone"), tone);
    refresh();
}

// The settings hold emoji as text rather than table indices, so each is looked up again. Texts
// that are not found, repeats and entries past kRecentCount are dropped, and the stored order is
// kept.
void EmojiPicker::loadRecent()
{
    std::vector<int> recent;
    for (const QString& text : setting(QStringLiteral("emoji/recent"), {}).toStringList()) {
        const int e = findEmoji(text.toStdString());
        if (e >= 0 && std::find(recent.begin(), recent.end(), e) == recent.end() && int(recent.size()) < kRecentCount)
            recent.push_back(e);
    }
    m_recentModel->setEmoji(std::move(recent));
}

// Takes an index from either view, or -1 when there is no item, as when Enter is pressed with no
// results; then nothing is stored and the window stays open.
void EmojiPicker::choose(int index)
{
    if (index < 0)
        return;
    // Works on a copy, since setEmoji() below replaces the model's list. The chosen emoji moves to
    // the front without a repeat: with 5, 9, 2 stored, choosing 9 gives 9, 5, 2.
    std::vector<int> recent = m_recentModel->emoji();
    recent.erase(std::remove(recent.begin(), recent.end(), index), recent.end());
    recent.insert(recent.begin(), index);
    if (int(recent.size()) > kRecentCount)
        recent.resize(kRecentCount);
    QStringList texts;
    for (int e : recent)
        texts << textOf(e);
    keepSetting(QStringLiteral("emoji/recent"), texts);
    m_recentModel->setEmoji(std::move(recent));
    // Closing comes before the signal, so closeEvent() has already asked for the owner window to
    // be activated when receivers of chosen() run.
    close();
    emit chosen(index);
}

// Sees the keys of the search box and the result view before they do. Returning true consumes a
// key; all others go on to the widget as usual.
bool EmojiPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_search) {
        // Enter chooses the selected result; the arrows go on into the results.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            choose(m_resultModel->emojiAt(m_results->currentIndex()));
            return true;
        }
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown) {
            m_results->setFocus(Qt::TabFocusReason);
            // Moving into the results keeps the current item if there is one; the first is set
            // only when there is none.
            if (!m_results->currentIndex().isValid() && m_resultModel->rowCount({}) > 0)
                m_results->setCurrentIndex(m_resultModel->index(0));
            return true;
        }
    } else if (watched == m_results && key->key() == Qt::Key_Up && m_results->currentIndex().row() < kColumns) {
        // Up from the first row goes back to the search box.
        const QModelIndex current = m_results->currentIndex();
        // How many items fit in a row depends on the view's width, so the first row is recognised
        // by position: the current item must have the same top edge as item 0. With no current
        // item, Up goes back to the search box too.
        const QRect first = m_results->visualRect(m_resultModel->index(0));
        if (!current.isValid() || m_results->visualRect(current).top() == first.top()) {
            m_search->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EmojiPicker::closeEvent(QCloseEvent* event)
{
    // The keyboard goes back to the window the picker serves.
    if (QWidget* owner = parentWidget())
        owner->activateWindow();
    QWidget::closeEvent(event);
}

// Receives keys that the focused child widget left unhandled. Escape closes the window without
// choosing, so chosen() is not emitted and the recent list stays unchanged.
void EmojiPicker::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tavolin
