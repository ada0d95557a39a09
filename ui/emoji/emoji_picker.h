#pragma once

#include "ui/state/settings.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QIcon;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;

namespace tavolin {

class EmojiNames;
class EmojiPictures;
class EmojiListModel;

// The emoji picker, a window of its own: a search box (focused when it
// opens) that filters by name and keywords, in English and in the user's
// language; a "Favourites" row and a "Recently used" row; tabs, each shown
// by its emblem emoji, for Unicode's groups; and a skin-tone choice. Arrow
// keys move among the emoji; Enter or a click chooses one, which closes the
// picker; Escape closes it; a right click or the menu key on an emoji adds
// it to the favourites or removes it. The favourites, the recent emoji and
// the skin tone are kept in the user's settings. Pictures come from
// `pictures`, which it does not own.
class EmojiPicker : public QWidget {
    Q_OBJECT
public:
    // How many recent emoji are kept and shown.
    static constexpr int kRecentCount = 12;
    // How many favourites are kept.
    static constexpr int kFavouriteCount = 36;

    explicit EmojiPicker(EmojiPictures& pictures, QWidget* parent = nullptr);
    ~EmojiPicker() override;

    // Shows the picker, raised, with the search text selected and focused.
    void open();

    // The emoji shown in the results, as table indices, in order.
    std::vector<int> shownEmoji() const;
    // The recent emoji, newest first.
    std::vector<int> recentEmoji() const;
    // The favourites, in the order they were added.
    std::vector<int> favouriteEmoji() const;
    // The skin tone applied to emoji that take one: 0 none, 1-5 light to dark.
    int skinTone() const;

    // Adds emoji `index` to the favourites, or removes it; kept at once.
    void setFavourite(int index, bool favourite);
    bool isFavourite(int index) const;

    // The tabs: how many, the one shown (-1 while a search is shown), and
    // showing one (which ends a search). Each tab lists what `emoji` gives.
    int tabCount() const;
    int currentTab() const;
    void setCurrentTab(int tab);
    QAbstractButton* tab(int tab) const;
    // Adds a tab shown by `emblem`, with `name` as its tooltip and accessible
    // name; returns its number.
    int addTab(const QIcon& emblem, const QString& name, std::function<std::vector<int>()> emoji);

    // Entries beyond the emoji table (the custom emoji): their code, name and
    // picture. Entry k of them is numbered kExtraEntry + k wherever the
    // picker numbers emoji (chosen(), shownEmoji()); they take no skin tone
    // and are not kept among the recent emoji or favourites.
    struct ExtraEntry {
        QString text;
        QString name;
        QPixmap picture;
    };
    static constexpr int kExtraEntry = 1 << 20;
    // Adds a tab of such entries, as `entries` gives them when shown; the
    // search box finds them by name too.
    int addExtraTab(const QIcon& emblem, const QString& name, std::function<std::vector<ExtraEntry>()> entries);

    // The name of emoji `index` in the user's language where it has one,
    // else in English.
    QString emojiName(int index) const;

    QLineEdit* searchBox() const { return m_search; }
    QListView* results() const { return m_results; }
    QListView* recent() const { return m_recent; }
    QListView* favourites() const { return m_favourites; }
    QComboBox* tones() const { return m_tones; }
    QLabel* status() const { return m_status; }
    // The menu of an emoji (right click, menu key) while it is open, else null.
    QMenu* emojiMenu() const;

signals:
    // Emoji `index` of the table was chosen (with the skin tone applied).
    void chosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Tab {
        QString name;
        std::function<std::vector<int>()> emoji;
    };

    void refresh();          // the results for the search text or the tab
    void showResults();      // refresh's work
    void choose(int index);  // remembers it, tells, closes
    void toneChanged(int tone);
    std::vector<int> keptEmoji(const Setting<QStringList>& kept, int most) const;
    QStringList textsOf(const std::vector<int>& emoji) const;
    void keepEmoji(const Setting<QStringList>& kept, const std::vector<int>& emoji) const;
    void showFavourites(std::vector<int> favourites);
    void openMenu(QListView* view, const QModelIndex& item, const QPoint& globalPos);

    EmojiPictures& m_pictures;
    const EmojiNames* m_language = nullptr;
    QLineEdit* m_search = nullptr;
    QListView* m_favourites = nullptr;
    QLabel* m_noFavourites = nullptr;
    QListView* m_recent = nullptr;
    QWidget* m_tabBar = nullptr;
    QHBoxLayout* m_tabLayout = nullptr;
    QButtonGroup* m_tabButtons = nullptr;
    std::vector<Tab> m_tabs;
    int m_tab = 0; // the tab shown when no search is
    QListView* m_results = nullptr;
    QComboBox* m_tones = nullptr;
    QLabel* m_status = nullptr;
    QMenu* m_menu = nullptr;
    EmojiListModel* m_favouriteModel = nullptr;
    EmojiListModel* m_recentModel = nullptr;
    EmojiListModel* m_resultModel = nullptr;
    std::function<std::vector<ExtraEntry>()> m_extraSource;
    std::vector<ExtraEntry> m_extras; // as last given
};

} // namespace tavolin
