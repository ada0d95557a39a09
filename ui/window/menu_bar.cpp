#include "ui/window/menu_bar.h"

#include "ui/state/settings.h"

#include <QAccessible>
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>

namespace tavolin {

namespace {

const QString kShownKey = QStringLiteral("window/menuBar");

// The menus and, in each, the window's actions and submenus by their object
// names, in the order shown; "-" is a separator. A name the window does not
// have (yet) is left out. New commands go here, and nowhere else, to be in
// the menu bar.
struct MenuOfTable {
    const char* objectName;
    const char* title;
    std::initializer_list<const char*> entries;
};
const MenuOfTable kMenus[] = {
    {"mnuFile", "&File",
     {"actLoad", "actSave", "-", "actSavePicture", "actMakeFromPicture", "actAddCustomEmoji", "-",
      "actRestoreUnsaved", "menuOlderUnsaved", "-", "actQuit"}},
    {"mnuEdit", "&Edit",
     {"actEditUndo", "actEditRedo", "-", "actCopy", "menuCopyFor", "actCopyForLastTarget", "actCopyAsEmoji",
      "actCopyAsPicture", "-", "actEditPaste"}},
    {"mnuGrid", "&Grid",
     {"actGridSize", "actToggle", "-", "actFillBlanks", "actClearMatching", "actClearAll", "actFillRegion", "-",
      // The drawing tools.
      "mnuSymmetry", "actText", "-", "actSelectTool", "actSelectAll", "actCopyCells", "actCutCells", "actDeleteCells",
      "-", "actFlipLeftRight", "actFlipTopBottom", "actShiftLeft", "actShiftRight",
      "actShiftUp", "actShiftDown"}},
    {"mnuView", "&View",
     {"actZoomIn", "actZoomOut", "actActualSize", "actFitToWindow", "mnuTracePicture", "-", "mnuChatBackground", "-",
      "actShowMenuBar"}},
    {"mnuEmoji", "E&moji",
     {"actMoreEmoji", "-", "actEveryEmoji", "actUseCustomEmoji", "actErrorDiffusion", "-",
      "menuBackgroundEmoji"}},
    {"mnuHelp", "&Help", {"actKeyboardShortcuts", "actAbout"}},
};

} // namespace

QStringList MenuBar::tableNames()
{
    QStringList names;
    for (const MenuOfTable& m : kMenus)
        for (const char* e : m.entries)
            names << QString::fromLatin1(e);
    return names;
}

MenuBar::MenuBar(QWidget& window, std::function<void()> prepare, std::function<void(QMenu*)> opening)
    : QObject(&window), m_window(window), m_prepare(std::move(prepare)), m_opening(std::move(opening)),
      m_bar(new QMenuBar(&window)), m_word(new QLabel(m_bar)), m_wordTimer(new QTimer(this))
{
    m_bar->setObjectName(QStringLiteral("menuBar"));
    m_bar->setNativeMenuBar(false); // in the window, on every desktop
    m_bar->setAccessibleName(QStringLiteral("Menu bar"));
    // The menus' titles are there from the start, for their access keys; their
    // entries come when one is first opened.
    for (const MenuOfTable& m : kMenus) {
        QMenu* menu = m_bar->addMenu(QString::fromLatin1(m.title));
        menu->setObjectName(QString::fromLatin1(m.objectName));
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            fill();
            if (m_opening)
                m_opening(menu);
        });
    }
    m_word->setObjectName(QStringLiteral("lblActionWord"));
    m_word->setAccessibleDescription(QStringLiteral("What the last command did"));
    m_word->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_word->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_word->hide();
    m_wordTimer->setSingleShot(true);
    connect(m_wordTimer, &QTimer::timeout, this, [this] {
        m_fullWord.clear();
        m_word->clear();
        m_word->hide();
    });
    m_bar->installEventFilter(this);
    m_bar->setVisible(setting(kShownKey, true).toBool());
}

int MenuBar::height() const
{
    return m_bar->isHidden() ? 0 : m_bar->sizeHint().height();
}

bool MenuBar::shown() const
{
    return !m_bar->isHidden();
}

void MenuBar::setShown(bool on)
{
    if (shown() != on)
        m_bar->setVisible(on);
    if (m_show && m_show->isChecked() != on)
        m_show->setChecked(on);
    keepSetting(kShownKey, on);
}

void MenuBar::setShowAction(QAction* show)
{
    m_show = show;
    m_show->setCheckable(true);
    m_show->setChecked(shown());
}

void MenuBar::fill()
{
    if (m_filled)
        return;
    m_filled = true;
    if (m_prepare)
        m_prepare();
    const QList<QAction*> titles = m_bar->actions();
    for (size_t k = 0; k < std::size(kMenus); ++k) {
        QMenu* menu = titles[qsizetype(k)]->menu();
        bool separate = false;
        for (const char* e : kMenus[k].entries) {
            const QString name = QString::fromLatin1(e);
            if (name == QLatin1String("-")) {
                separate = !menu->isEmpty();
                continue;
            }
            QAction* action = nullptr;
            if (QMenu* sub = m_window.findChild<QMenu*>(name))
                action = sub->menuAction();
            else
                action = m_window.findChild<QAction*>(name);
            if (!action)
                continue;
            if (separate)
                menu->addSeparator();
            separate = false;
            menu->addAction(action);
        }
    }
}

void MenuBar::openFirstMenu()
{
    if (!shown())
        return;
    m_bar->setFocus(Qt::ShortcutFocusReason);
    m_bar->setActiveAction(m_bar->actions().constFirst());
}

void MenuBar::tell(const QString& word)
{
    m_fullWord = word;
    m_word->setText(word);
    m_word->setToolTip(word);
    placeWord();
    m_word->setVisible(shown());
    m_wordTimer->start(kWordShown);
    if (shown() && QAccessible::isActive()) {
        QAccessibleEvent told(m_word, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&told);
    }
}

void MenuBar::placeWord()
{
    // From the last menu's title to the bar's right end; a word longer than
    // that room is cut short with an ellipsis (and whole in its tooltip).
    const QList<QAction*> titles = m_bar->actions();
    const int left = titles.isEmpty() ? 0 : m_bar->actionGeometry(titles.constLast()).right() + 12;
    const int width = std::max(m_bar->width() - left - 8, 0);
    m_word->setGeometry(left, 0, width, m_bar->height());
    m_word->setText(m_word->fontMetrics().elidedText(m_fullWord, Qt::ElideRight, width));
}

bool MenuBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bar && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeWord();
    return QObject::eventFilter(watched, event);
}

} // namespace tavolin
