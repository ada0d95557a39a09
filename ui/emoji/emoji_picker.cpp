/*
 * Lists emoji by tab or search and reports the chosen one through a signal, remembering recent
 * ones, favourites and the skin tone in the settings. Typing, a tab click or a new tone all end in
 * refresh, which rebuilds the result list, the tab buttons and the status line from the search
 * text, m_tab and the tone box. One number space covers table emoji and, from kExtraEntry up,
 * positions in m_extras. Clicks and keys from the three lists and the search box meet in choose,
 * which closes the picker before it emits. Closing only hides the window, so its search and tab
 * are still there at the next opening.
 */
#include "ui/emoji/emoji_picker.h"

#include "emoji/emoji_names.h"
#include "emoji/emoji_table.h"
#include "picture/emoji_pictures.h"
#include "picture/pictures.h"
#include "ui/emoji/emoji_views.h"
#include "ui/state/settings_table.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavolin {

namespace {

constexpr int kColumns = 12;
constexpr int kRows = 9;
// 12 columns by 9 rows make 108 pictures, the number prepared ahead in showResults.
constexpr size_t kScreenful = kColumns * kRows;

// Indexed by tone, 0 to 5. The same number is the row in the tone box and the value kept in the
// settings, so the order must not change.
const char* const kToneNames[] = {"None", "Light", "Medium-light", "Medium", "Medium-dark", "Dark"};

// Each of Unicode's groups shown by one of its emoji.
const char* const kGroupEmblems[] = {"😀", "👋", "🐻", "🍔", "🚗", "⚽", "💡", "🔣", "🏁"};

} // namespace

// The order of construction matters: addTab reads m_search, and the first refresh reads the tone
// box, the tabs and the status label. The signals are connected last, so filling the widgets
// triggers none of the slots.
EmojiPicker::EmojiPicker(EmojiPictures& pictures, QWidget* parent)
    : QWidget(parent, Qt::Window), m_pictures(pictures), m_language(userEmojiNames())
{
    setObjectName(QStringLiteral("emojiPicker"));
    setWindowTitle(QStringLiteral("Emoji"));
    setAccessibleName(QStringLiteral("Emoji"));

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("emojiSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search emoji"));
    m_search->setAccessibleName(QStringLiteral("Search emoji"));
    m_search->setClearButtonEnabled(true);
    // The filter sees Enter and the arrows before the line edit does, which lets eventFilter turn
    // them into choosing and moving.
    m_search->installEventFilter(this);

    // A row of emoji (favourites, recent) with its label.
    auto row = [this, &pictures](const QString& title, const QString& name, EmojiListModel*& model) {
        auto* label = new QLabel(title, this);
        // The model goes out through a reference to the member pointer, so one lambda fills both
        // m_favouriteModel and m_recentModel. It is given the address of m_extras, not a copy.
        model = new EmojiListModel(pictures, m_language, &m_extras, this);
        QListView* view = emojiView(model, name, this);
        view->setAccessibleName(title);
        view->setFlow(QListView::LeftToRight);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setFixedHeight(kCellSide + 2 * view->frameWidth() + 2);
        label->setBuddy(view);
        return std::pair{label, view};
    };
    auto [favouritesLabel, favourites] = row(QStringLiteral("Favourites"), QStringLiteral("emojiFavourites"), m_favouriteModel);
    m_favourites = favourites;
    m_favourites->setWrapping(true); // grows to three rows, then scrolls
    // Until there are favourites, the row says how to make them.
    m_noFavourites = new QLabel(QStringLiteral("Right click an emoji to add it here"), m_favourites->viewport());
    m_noFavourites->setObjectName(QStringLiteral("emojiNoFavourites"));
    m_noFavourites->setForegroundRole(QPalette::PlaceholderText);
    // Clicks on the hint fall through to the list's viewport beneath it.
    m_noFavourites->setAttribute(Qt::WA_TransparentForMouseEvents);
    (new QHBoxLayout(m_favourites->viewport()))->addWidget(m_noFavourites);
    auto [recentLabel, recent] = row(QStringLiteral("Recently used"), QStringLiteral("emojiRecent"), m_recentModel);
    m_recent = recent;
    m_recent->setWrapping(false);
    m_recent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_tabBar = new QWidget(this);
    m_tabBar->setObjectName(QStringLiteral("emojiGroups"));
    m_tabBar->setAccessibleName(QStringLiteral("Groups"));
    m_tabLayout = new QHBoxLayout(m_tabBar);
    m_tabLayout->setContentsMargins(0, 0, 0, 0);
    m_tabLayout->setSpacing(2);
    // This stretch stays the last item and keeps the buttons to the left; addTab counts on it when
    // it inserts.
    m_tabLayout->addStretch(1);
    m_tabButtons = new QButtonGroup(this);
    // The emblems are gathered first so that prepare gets them in one batch, before pixmapOf asks
    // for them singly. A group past the end of kGroupEmblems takes the last emblem.
    std::vector<int> emblems;
    for (int g = 0; g < emojiGroupCount(); ++g)
        emblems.push_back(findEmoji(kGroupEmblems[std::min<size_t>(size_t(g), std::size(kGroupEmblems) - 1)]));
    m_pictures.prepare(emblems);
    for (int g = 0; g < emojiGroupCount(); ++g) {
        // The list is worked out whenever the tab is shown, not here. It holds the emoji without
        // the chosen tone, which showResults applies afterwards.
        addTab(QIcon(pixmapOf(m_pictures, emblems[size_t(g)])), fromUtf8(emojiGroupName(g)), [g] {
            std::vector<int> found;
            for (int e : searchEmoji({}))
                if (tavolin::emojiAt(e).groupIndex == g)
                    found.push_back(e);
            return found;
        });
    }

    m_resultModel = new EmojiListModel(pictures, m_language, &m_extras, this);
    m_results = emojiView(m_resultModel, QStringLiteral("emojiResults"), this);
    m_results->setAccessibleName(QStringLiteral("Emoji"));
    // Wide enough for kColumns cells with the scroll bar showing, so its appearance does not push
    // the last column onto the next line.
    m_results->setMinimumSize(kColumns * kCellSide + m_results->verticalScrollBar()->sizeHint().width() + 4,
                              kRows * kCellSide);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("emojiStatus"));
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // a longer text never widens the window

    // Each tone shown by a raised hand in it, beside its name.
    auto* toneLabel = new QLabel(QStringLiteral("Skin tone:"), this);
    m_tones = new QComboBox(this);
    m_tones->setObjectName(QStringLiteral("emojiSkinTone"));
    const int hand = findEmoji("✋");
    std::vector<int> hands;
    // Six variants of the same hand, gathered so that hands[tone] lines up with kToneNames[tone]
    // in the loop below.
    for (int tone = 0; tone <= 5; ++tone)
        hands.push_back(emojiWithTone(hand, tone));
    m_pictures.prepare(hands);
    m_tones->setIconSize(QSize(kEmojiPictureSide, kEmojiPictureSide));
    for (int tone = 0; tone <= 5; ++tone)
        m_tones->addItem(QIcon(pixmapOf(m_pictures, hands[size_t(tone)])), QString::fromLatin1(kToneNames[tone]));
    toneLabel->setBuddy(m_tones);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(toneLabel);
    bottom->addWidget(m_tones);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(favouritesLabel);
    layout->addWidget(m_favourites);
    layout->addWidget(recentLabel);
    layout->addWidget(m_recent);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_results, 1);
    layout->addWidget(m_status);
    layout->addLayout(bottom);

    // A stored value out of range is pulled in, so 9 becomes 5. As toneChanged is not connected
    // yet, loading does not write the setting again.
    m_tones->setCurrentIndex(std::clamp(settings::kSkinTone.get(), 0, 5));
    showFavourites(keptEmoji(settings::kFavouriteEmoji, kFavouriteCount));
    m_recentModel->setEmoji(keptEmoji(settings::kRecentEmoji, kRecentCount));
    refresh();

    connect(m_search, &QLineEdit::textChanged, this, &EmojiPicker::refresh);
    connect(m_tabButtons, &QButtonGroup::idClicked, this, &EmojiPicker::setCurrentTab);
    connect(m_tones, &QComboBox::currentIndexChanged, this, &EmojiPicker::toneChanged);
    for (QListView* view : {m_results, m_favourites, m_recent}) {
        // The cast holds only while each view has an EmojiListModel set directly; a proxy model in
        // between would break it.
        auto* model = static_cast<EmojiListModel*>(view->model());
        connect(view, &QListView::activated, this, [this, model](const QModelIndex& i) { choose(model->emojiAt(i)); });
        // A style that activates items on a single click chooses through activated already.
        connect(view, &QListView::clicked, this, [this, model, view](const QModelIndex& i) {
            // Without this test such a style would choose twice for one click, and chosen would be
            // emitted twice.
            if (!view->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, view))
                choose(model->emojiAt(i));
        });
        // The menu of an emoji: from a right click where it is, from the
        // keyboard on the current one.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    // Each call places its second widget after its first, so the pairs are given in the order the
    // focus travels.
    setTabOrder(m_search, m_favourites);
    setTabOrder(m_favourites, m_recent);
    setTabOrder(m_recent, m_tabButtons->button(0));
    setTabOrder(m_tabButtons->button(0), m_results);
    setTabOrder(m_results, m_tones);
}

EmojiPicker::~EmojiPicker() = default;

void EmojiPicker::open()
{
    show();
    raise();
    activateWindow();
    // The last search is still in the box, and selecting it lets the first typed character replace
    // it.
    m_search->selectAll();
    m_search->setFocus(Qt::ActiveWindowFocusReason);
}

std::vector<int> EmojiPicker::shownEmoji() const
{
    return m_resultModel->emoji();
}

std::vector<int> EmojiPicker::recentEmoji() const
{
    return m_recentModel->emoji();
}

std::vector<int> EmojiPicker::favouriteEmoji() const
{
    return m_favouriteModel->emoji();
}

int EmojiPicker::skinTone() const
{
    return m_tones->currentIndex();
}

QString EmojiPicker::emojiName(int index) const
{
    // Extra entries are looked up by position in m_extras as last filled. A number past its end
    // gives an empty name: with three entries, kExtraEntry + 2 is the last that has one.
    if (index >= kExtraEntry)
        return size_t(index - kExtraEntry) < m_extras.size() ? m_extras[size_t(index - kExtraEntry)].name : QString();
    return nameIn(m_language, index);
}

int EmojiPicker::addExtraTab(const QIcon& emblem, const QString& name,
                             std::function<std::vector<ExtraEntry>()> entries)
{
    // The picker holds one source and one m_extras, so this serves a single extra tab; another
    // call would replace the source for both.
    m_extraSource = std::move(entries);
    // Only numbers are made here. showResults refills m_extras just before it asks the tab, so the
    // numbers fit the entries.
    return addTab(emblem, name, [this] {
        std::vector<int> shown(m_extras.size());
        for (size_t k = 0; k < shown.size(); ++k)
            shown[k] = kExtraEntry + int(k);
        return shown;
    });
}

int EmojiPicker::tabCount() const
{
    return int(m_tabs.size());
}

int EmojiPicker::currentTab() const
{
    // Read from the buttons, not from m_tab, which still names the tab browsed before a search.
    // With no button checked, checkedId gives -1.
    return m_tabButtons->checkedId();
}

QAbstractButton* EmojiPicker::tab(int tab) const
{
    return m_tabButtons->button(tab);
}

int EmojiPicker::addTab(const QIcon& emblem, const QString& name, std::function<std::vector<int>()> emoji)
{
    // The id is the tab's position in m_tabs and also its button's id in the group. The two must
    // stay equal, since showResults compares button ids with m_tab and indexes m_tabs by it.
    const int id = int(m_tabs.size());
    m_tabs.push_back({name, std::move(emoji)});
    auto* button = new QToolButton(m_tabBar);
    button->setObjectName(QStringLiteral("emojiGroup%1").arg(id));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIcon(emblem);
    button->setIconSize(QSize(kEmojiPictureSide, kEmojiPictureSide));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setChecked(id == m_tab && m_search->text().trimmed().isEmpty());
    m_tabButtons->addButton(button, id);
    // Inserts just before the closing stretch: the first button goes to position 0, the second to
    // 1, and so on.
    m_tabLayout->insertWidget(m_tabLayout->count() - 1, button);
    return id;
}

void EmojiPicker::setCurrentTab(int tab)
{
    if (tab < 0 || tab >= tabCount())
        return;
    // Set before the search is cleared, because clear emits textChanged and the refresh that
    // follows already reads m_tab.
    m_tab = tab;
    if (!m_search->text().isEmpty())
        m_search->clear(); // a tab is browsed, not searched; refreshes
    else
        refresh();
}

// Exceptions stop here because this runs as a slot, and Qt does not support throwing out of one.
void EmojiPicker::refresh()
{
    // Short of memory, the results stay as they were, and the status says so.
    try {
        showResults();
    } catch (const std::exception&) {
        m_status->setText(QStringLiteral("Out of memory"));
    }
}

void EmojiPicker::showResults()
{
    // Trimmed, so a box holding only spaces counts as no search and shows the tab.
    const QString query = m_search->text().trimmed();
    std::vector<int> found;
    const bool searching = !query.isEmpty();
    // Refilled before either branch below uses it: an extra entry's number is its position in this
    // vector, so the list and the numbers must come from the same call.
    if (m_extraSource)
        m_extras = m_extraSource();
    if (searching) {
        found = searchEmoji(query.toStdString(), {m_language});
        // An entry's name is found typed as its code too (":party_parrot:").
        QString name = query;
        while (name.startsWith(QLatin1Char(':')))
            name.remove(0, 1);
        while (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        for (size_t k = 0; k < m_extras.size(); ++k) {
            // A query of colons alone leaves the name empty, and contains would find an empty
            // string in every entry.
            if (!name.isEmpty() && m_extras[k].name.contains(name, Qt::CaseInsensitive))
                found.push_back(kExtraEntry + int(k));
        }
    } else if (m_tab >= 0 && m_tab < tabCount())
        found = m_tabs[size_t(m_tab)].emoji();
    // While a search is shown no tab is; then the tab browsed before.
    m_tabButtons->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, so exclusivity is off
    // during this loop and restored after it.
    for (QAbstractButton* button : m_tabButtons->buttons())
        button->setChecked(!searching && m_tabButtons->id(button) == m_tab);
    m_tabButtons->setExclusive(true);
    const int tone = skinTone();
    // The tone is applied to whatever was found, by search or by tab. Extra entries are passed
    // over, since their numbers lie outside the table.
    for (int& e : found)
        e = e >= kExtraEntry ? e : emojiWithTone(e, tone);
    // The first screenful's pictures are drawn together, not one by one as
    // the view asks.
    m_pictures.prepare(std::vector<int>(found.begin(), found.begin() + std::min<size_t>(found.size(), kScreenful)));
    m_resultModel->setEmoji(std::move(found));
    const int count = int(m_resultModel->emoji().size());
    // The first result is made current, so Enter in the search box chooses it without any arrow
    // key.
    if (count > 0)
        m_results->setCurrentIndex(m_resultModel->index(0));
    // The count is read out as the results change.
    QString status;
    if (!searching)
        status = QStringLiteral("%1: %2 emoji").arg(m_tab < tabCount() ? m_tabs[size_t(m_tab)].name : QString()).arg(count);
    else if (count == 0)
        status = QStringLiteral("No emoji found");
    else
        status = QStringLiteral("%1 found, first: %2").arg(count).arg(emojiName(m_resultModel->emoji().front()));
    m_status->setText(status);
    m_results->setAccessibleDescription(status);
    QAccessibleEvent changed(m_status, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

// Only the results are rebuilt. Favourites and recent emoji keep the tone they were stored with.
void EmojiPicker::toneChanged(int tone)
{
    settings::kSkinTone.set(tone);
    refresh();
}

// Turns stored texts back into table indices in their stored order, dropping texts the table
// lacks, repeats and whatever exceeds `most`. With `most` 2, the texts A, B, A, C give A and B.
std::vector<int> EmojiPicker::keptEmoji(const Setting<QStringList>& kept, int most) const
{
    std::vector<int> emoji;
    for (const QString& text : kept.get()) {
        const int e = findEmoji(text.toStdString());
        if (e >= 0 && std::find(emoji.begin(), emoji.end(), e) == emoji.end() && int(emoji.size()) < most)
            emoji.push_back(e);
    }
    return emoji;
}

QStringList EmojiPicker::textsOf(const std::vector<int>& emoji) const
{
    QStringList texts;
    for (int e : emoji)
        texts << textOf(e);
    return texts;
}

void EmojiPicker::keepEmoji(const Setting<QStringList>& kept, const std::vector<int>& emoji) const
{
    kept.set(textsOf(emoji));
}

void EmojiPicker::showFavourites(std::vector<int> favourites)
{
    // One row for up to a row's worth, up to three rows, then it scrolls.
    const int rows = std::clamp((int(favourites.size()) + kColumns - 1) / kColumns, 1, 3);
    m_favourites->setVerticalScrollBarPolicy(int(favourites.size()) > 3 * kColumns ? Qt::ScrollBarAsNeeded
                                                                                  : Qt::ScrollBarAlwaysOff);
    // The row count rounds up and is at least 1, which leaves room for the hint: 0 and 12
    // favourites take one row, 13 take two, 36 take three.
    m_favourites->setFixedHeight(rows * kCellSide + 2 * m_favourites->frameWidth() + 2);
    m_pictures.prepare(favourites);
    m_noFavourites->setVisible(favourites.empty());
    m_favouriteModel->setEmoji(std::move(favourites));
}

bool EmojiPicker::isFavourite(int index) const
{
    const std::vector<int>& f = m_favouriteModel->emoji();
    return std::find(f.begin(), f.end(), index) != f.end();
}

void EmojiPicker::setFavourite(int index, bool favourite)
{
    // This also turns away extra entries, whose numbers lie beyond the table, and requests that
    // would change nothing, so no favourite appears twice.
    if (index < 0 || index >= emojiCount() || isFavourite(index) == favourite)
        return;
    // Short of memory, the favourites stay as they were, shown and kept, and
    // the status says so: all that allocates is done before either changes.
    try {
        std::vector<int> f = m_favouriteModel->emoji();
        const QStringList before = textsOf(f);
        if (favourite) {
            // The list runs from oldest to newest. At 36 the front one is dropped before the new
            // one is appended, which leaves 36 again.
            if (int(f.size()) >= kFavouriteCount)
                f.erase(f.begin()); // the oldest makes room
            f.push_back(index);
        } else {
            f.erase(std::remove(f.begin(), f.end(), index), f.end());
        }
        const QStringList after = textsOf(f);
        m_pictures.prepare(f);
        settings::kFavouriteEmoji.set(after);
        try {
            showFavourites(std::move(f));
        } catch (const std::exception&) {
            // The new list was already stored, so a failure to show it puts the old texts back;
            // the rethrow then reaches the status message below.
            settings::kFavouriteEmoji.set(before);
            throw;
        }
    } catch (const std::exception&) {
        m_status->setText(QStringLiteral("Out of memory"));
    }
}

QMenu* EmojiPicker::emojiMenu() const
{
    return m_menu && m_menu->isVisible() ? m_menu : nullptr;
}

void EmojiPicker::openMenu(QListView* view, const QModelIndex& item, const QPoint& globalPos)
{
    const int e = static_cast<EmojiListModel*>(view->model())->emojiAt(item);
    if (e < 0 || e >= kExtraEntry) // the favourites are the table's
        return;
    view->setCurrentIndex(item);
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("emojiMenu"));
    }
    // The one menu is reused. clear deletes the old action and its connection with it, so the
    // emoji of an earlier opening cannot be triggered.
    m_menu->clear();
    const bool favourite = isFavourite(e);
    QAction* action = m_menu->addAction(favourite ? QStringLiteral("Remove from favourites")
                                                  : QStringLiteral("Add to favourites"));
    action->setObjectName(QStringLiteral("actFavourite"));
    // The emoji and its state are captured as they were when the menu opened, so the action does
    // what its label says.
    connect(action, &QAction::triggered, this, [this, e, favourite] { setFavourite(e, !favourite); });
    m_menu->popup(globalPos);
}

bool EmojiPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        for (QListView* view : {m_results, m_favourites, m_recent}) {
            if (watched != view && watched != view->viewport())
                continue;
            const auto* menu = static_cast<QContextMenuEvent*>(event);
            QModelIndex item = view->currentIndex();
            // The place for a menu asked for from the keyboard: the middle of the current item. A
            // right click replaces both item and place below.
            QPoint at = view->viewport()->mapToGlobal(view->visualRect(item).center());
            if (menu->reason() == QContextMenuEvent::Mouse) {
                // The event's position is relative to the widget that received it, while indexAt
                // expects viewport coordinates, so a position from the view itself is mapped
                // first.
                const QPoint pos = watched == view ? view->viewport()->mapFrom(view, menu->pos()) : menu->pos();
                item = view->indexAt(pos);
                at = menu->globalPos();
            }
            openMenu(view, item, at);
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    for (QListView* view : {m_results, m_favourites, m_recent}) {
        // Shift+F10 opens the menu too, as the menu key does.
        if (watched == view && key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            openMenu(view, view->currentIndex(), view->viewport()->mapToGlobal(view->visualRect(view->currentIndex()).center()));
            return true;
        }
    }
    if (watched == m_search) {
        // Enter chooses the selected result; the arrows go on into the results.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            choose(m_resultModel->emojiAt(m_results->currentIndex()));
            return true;
        }
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown) {
            // The key is used up here, so the first press only moves the focus and leaves the
            // selection where it was.
            m_results->setFocus(Qt::TabFocusReason);
            if (!m_results->currentIndex().isValid() && m_resultModel->rowCount({}) > 0)
                m_results->setCurrentIndex(m_resultModel->index(0));
            return true;
        }
    } else if (watched == m_results && key->key() == Qt::Key_Up && m_results->currentIndex().row() < kColumns) {
        // Up from the first row goes back to the search box.
        const QModelIndex current = m_results->currentIndex();
        // Items on the same line share a top edge, so an equal top means the current item is in
        // the first line. With no current item the row is -1, which passes the test above and also
        // leads back to the search box.
        const QRect first = m_results->visualRect(m_resultModel->index(0));
        if (!current.isValid() || m_results->visualRect(current).top() == first.top()) {
            m_search->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EmojiPicker::choose(int index)
{
    if (index < 0)
        return;
    if (index >= kExtraEntry) {
        // Closing comes first, so the owner window has been asked to become active before the
        // receivers of chosen run. Extra entries return here and leave the recent row untouched.
        close();
        emit chosen(index);
        return;
    }
    std::vector<int> recent = m_recentModel->emoji();
    // Removed and then put in front, so an emoji chosen again moves up instead of appearing twice:
    // 5, 8, 3 becomes 3, 5, 8 when 3 is chosen. A thirteenth falls off the end.
    recent.erase(std::remove(recent.begin(), recent.end(), index), recent.end());
    recent.insert(recent.begin(), index);
    if (int(recent.size()) > kRecentCount)
        recent.resize(kRecentCount);
    keepEmoji(settings::kRecentEmoji, recent);
    m_recentModel->setEmoji(std::move(recent));
    close();
    emit chosen(index);
}

void EmojiPicker::closeEvent(QCloseEvent* event)
{
    // The keyboard goes back to the window the picker serves.
    if (QWidget* owner = parentWidget())
        owner->activateWindow();
    QWidget::closeEvent(event);
}

void EmojiPicker::keyPressEvent(QKeyEvent* event)
{
    // Key presses get here when the focused child leaves them unhandled. Escape closes without
    // emitting chosen, so the selection in the owner stays.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tavolin
