#pragma once

// The window's menu bar: every command of the window under File, Edit, Grid,
// View, Emoji and Help, each with its keys, in one table (menu_bar.cpp) that
// names the window's actions and submenus. Reached with Alt and the menus'
// access keys, or F10; "Show menu bar" (Ctrl+Shift+M) hides and shows it,
// kept between sessions. At its right end, a word that says what the last
// command did, for a few seconds.

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;
class QWidget;

namespace tavolin {

class MenuBar : public QObject {
public:
    // How long the word after a command stays, in milliseconds.
    static constexpr int kWordShown = 5000;

    // A bar over `window`'s area; `prepare` runs when a menu is first opened
    // (it makes the actions the table names that are made when first asked
    // for) and `opening` each time one opens.
    MenuBar(QWidget& window, std::function<void()> prepare, std::function<void(QMenu*)> opening);

    QMenuBar* bar() const { return m_bar; }
    // The bar's height, 0 while it is hidden.
    int height() const;
    bool shown() const;
    // Shows or hides the bar and keeps the choice for the next sessions.
    void setShown(bool on);
    // The action "Show menu bar" checks (the window's).
    void setShowAction(QAction* show);

    // Shows `word` at the bar's right end for a few seconds; screen readers
    // are told it. Nothing shows while the bar is hidden.
    void tell(const QString& word);
    QLabel* word() const { return m_word; }

    // Offers, at the same place, `text` (`shortText` where the bar has no
    // room for it; screen readers and the tooltip have it whole) and a
    // button `action` that runs
    // `accept`, beside one that dismisses the offer; it stays until either
    // is pressed (a word after a command shows over it meanwhile). Neither
    // button takes the keyboard focus (the window's Tab order is its own);
    // the menus hold the same command.
    void offer(const QString& text, const QString& shortText, const QString& action, std::function<void()> accept);
    void withdraw();
    QWidget* offered() const { return m_offer; }

    // The menus' entries from the table, made once (when a menu first opens).
    void fill();
    // F10: the first menu open, as in any window of the desktop.
    void openFirstMenu();

    // The names of the window's actions and menus in the menu bar, menu by
    // menu ("-" a separator): what the table asks for.
    static QStringList tableNames();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void placeWord();

    QWidget& m_window;
    std::function<void()> m_prepare;
    std::function<void(QMenu*)> m_opening;
    QMenuBar* m_bar;
    QLabel* m_word;
    QTimer* m_wordTimer;
    QString m_fullWord;
    QAction* m_show = nullptr;
    QWidget* m_offer = nullptr; // the offer's text and buttons, while one stands
    std::function<void()> m_accept;
    QString m_offerWhole, m_offerShort;
    bool m_filled = false;
};

} // namespace tavolin
