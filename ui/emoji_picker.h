#pragma once

#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QTabBar;

namespace tavolin {

class EmojiPictures;
class EmojiListModel;

// The emoji picker, a window of its own: a search box (focused when it
// opens) that filters by name and keywords, a "Recently used" row, the emoji
// of the chosen Unicode group as tabs, and a skin-tone choice. Arrow keys
// move among the emoji; Enter or a click chooses one, which closes the
// picker; Escape closes it. The recent emoji and the skin tone are kept in
// the user's settings. Pictures come from `pictures`, which it does not own.
class EmojiPicker : public QWidget {
    Q_OBJECT
public:
    // How many recent emoji are kept and shown.
    static constexpr int kRecentCount = 12;

    explicit EmojiPicker(EmojiPictures& pictures, QWidget* parent = nullptr);
    ~EmojiPicker() override;

    // Shows the picker, raised, with the search text selected and focused.
    void open();

    // The emoji shown in the results, as table indices, in order.
    std::vector<int> shownEmoji() const;
    // The recent emoji, newest first.
    std::vector<int> recentEmoji() const;
    // The skin tone applied to emoji that take one: 0 none, 1-5 light to dark.
    int skinTone() const;

    QLineEdit* searchBox() const { return m_search; }
    QListView* results() const { return m_results; }
    QListView* recent() const { return m_recent; }
    QTabBar* groups() const { return m_groups; }
    QComboBox* tones() const { return m_tones; }
    QLabel* status() const { return m_status; }

signals:
    // Emoji `index` of the table was chosen (with the skin tone applied).
    void chosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();          // the results for the search text or the group
    void choose(int index);  // remembers it, tells, closes
    void toneChanged(int tone);
    void loadRecent();

    EmojiPictures& m_pictures;
    QLineEdit* m_search = nullptr;
    QListView* m_recent = nullptr;
    QTabBar* m_groups = nullptr;
    QListView* m_results = nullptr;
    QComboBox* m_tones = nullptr;
    QLabel* m_status = nullptr;
    EmojiListModel* m_recentModel = nullptr;
    EmojiListModel* m_resultModel = nullptr;
};

} // namespace tavolin
