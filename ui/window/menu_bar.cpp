#include "ui/window/menu_bar.h"

#include "ui/state/settings_table.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>
#include <QWidget>

namespace tavolin {

namespace {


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
      m_bar(new QMenuBar(&window)), m_word(new QLabel(&window)), m_wordTimer(new QTimer(this))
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
    // Over the bar, a child of the window, where screen readers find it (a
    // menu bar tells them of its menus only).
    m_word->setObjectName(QStringLiteral("lblActionWord"));
    m_word->setAccessibleDescription(QStringLiteral("What the last command did"));
    m_word->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_word->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_word->hide();
    m_wordTimer->setSingleShot(true);
    connect(m_wordTimer, &QTimer::timeout, this, [this] {
        m_fullWord.clear();
        m_word->clear();
        m_word->setAccessibleName(QString());
        m_word->hide();
        if (m_offer && shown())
            m_offer->show(); // the offer again, once the word has been read
    });
    m_bar->installEventFilter(this);
    m_bar->setVisible(settings::kMenuBarShown.get());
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
    if (!on)
        m_word->hide();
    if (m_offer)
        m_offer->setVisible(on && !m_word->isVisible());
    if (m_show && m_show->isChecked() != on)
        m_show->setChecked(on);
    settings::kMenuBarShown.set(on);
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
    m_word->setAccessibleName(word);
    placeWord();
    m_word->setVisible(shown());
    if (m_offer)
        m_offer->hide();
    m_wordTimer->start(kWordShown);
}

void MenuBar::offer(const QString& text, const QString& shortText, const QString& action,
                    std::function<void()> accept)
{
    withdraw();
    m_accept = std::move(accept);
    m_offer = new QWidget(&m_window);
    m_offer->setObjectName(QStringLiteral("offer"));
    auto* layout = new QHBoxLayout(m_offer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* said = new QLabel(text + QLatin1Char(':'), m_offer);
    said->setObjectName(QStringLiteral("lblOffer"));
    said->setAccessibleName(text);
    said->setToolTip(text);
    // A tool button: a push button is at least 80 pixels wide in most
    // styles, which at the window's own width leaves the label too little.
    auto* yes = new QToolButton(m_offer);
    yes->setText(action);
    yes->setToolButtonStyle(Qt::ToolButtonTextOnly);
    yes->setObjectName(QStringLiteral("cmdOffer"));
    auto* no = new QToolButton(m_offer);
    no->setObjectName(QStringLiteral("cmdDismissOffer"));
    no->setText(QStringLiteral("\u2715"));
    no->setAccessibleName(QStringLiteral("Dismiss"));
    no->setToolTip(QStringLiteral("Dismiss (the File menu still offers it)"));
    for (QWidget* b : {static_cast<QWidget*>(yes), static_cast<QWidget*>(no)}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(std::max(m_bar->sizeHint().height() - 2, 1));
    }
    no->setFixedWidth(std::max(no->height(), no->fontMetrics().horizontalAdvance(no->text()) + 4));
    yes->setAutoRaise(true);
    no->setAutoRaise(true);
    layout->addWidget(said);
    layout->addWidget(yes);
    layout->addWidget(no);
    connect(yes, &QToolButton::clicked, this, [this] {
        const std::function<void()> accept = m_accept;
        withdraw();
        if (accept)
            accept();
    });
    connect(no, &QToolButton::clicked, this, &MenuBar::withdraw);
    m_offerShort = shortText + QLatin1Char(':');
    m_offerWhole = text + QLatin1Char(':');
    placeWord();
    m_offer->setVisible(shown() && !m_word->isVisible());
}

void MenuBar::withdraw()
{
    m_accept = nullptr;
    if (m_offer) {
        m_offer->hide();
        m_offer->deleteLater();
        m_offer = nullptr;
    }
}

void MenuBar::placeWord()
{
    // From the last menu's title to the bar's right end; a word longer than
    // that room is cut short with an ellipsis (and whole in its tooltip).
    const QList<QAction*> titles = m_bar->actions();
    const int left = titles.isEmpty() ? 0 : m_bar->actionGeometry(titles.constLast()).right() + 4;
    const int width = std::max(m_bar->width() - left - 4, 0);
    m_word->setGeometry(m_bar->x() + left, m_bar->y(), width, m_bar->height());
    // A little smaller rather than cut, when that makes it fit.
    QFont font = m_bar->font();
    if (QFontMetrics(font).horizontalAdvance(m_fullWord) > width) {
        font.setPointSizeF(font.pointSizeF() * 0.85);
    }
    m_word->setFont(font);
    m_word->setText(m_word->fontMetrics().elidedText(m_fullWord, Qt::ElideRight, width));
    m_word->raise();
    if (m_offer) {
        auto* said = m_offer->findChild<QLabel*>();
        said->setText(m_offerWhole);
        if (m_offer->sizeHint().width() > width) {
            // The short form, cut with an ellipsis where even that is too
            // long for the room the buttons leave (whole in its tooltip).
            said->setText(m_offerShort);
            const int buttons = m_offer->sizeHint().width() - said->sizeHint().width();
            said->setText(said->fontMetrics().elidedText(m_offerShort, Qt::ElideRight, std::max(width - buttons, 0)));
        }
        const int wide = std::min(m_offer->sizeHint().width(), width);
        m_offer->setGeometry(m_bar->x() + left + width - wide, m_bar->y(), wide, m_bar->height());
        m_offer->raise();
    }
}

bool MenuBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bar &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show))
        placeWord();
    return QObject::eventFilter(watched, event);
}

} // namespace tavolin
