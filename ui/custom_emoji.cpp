/*
 * Lets the user add folders of pictures as custom emoji and choose one as the current emoticon.
 * The constructor reads the remembered folders again, and addFolder reads a new one; both put what
 * they find into m_pictures, which the search and the chooser's list then read. The folder list
 * lives in m_folders and is written back to the settings when it changes. Commands from the menu
 * and the chooser go through m_run, and a choice ends in the editor's chooseCode. The menu action
 * and the chooser's widgets are null until addEntries and openChooser make them, so code that can
 * run earlier tests for that.
 */
#include "ui/custom_emoji.h"

#include "picture/emoji_drawing.h"
#include "picture/pictures.h"
#include "ui/settings.h"

#include <QAction>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace tavolin {

namespace {

const QString kFoldersKey = QStringLiteral("custom/folders");
const QString kUseKey = QStringLiteral("mosaic/customEmoji");

} // namespace

// The editor and the warnings are held by reference, so both must outlive this object, which is a
// child of the window.
CustomEmojiFolders::CustomEmojiFolders(QWidget* window, Editor& editor, const CodePictures& emoji,
                                       WarningBox& warnings, CommandRunner run)
    : QObject(window), m_window(window), m_editor(editor), m_warnings(warnings), m_run(std::move(run)),
      m_pictures(&emoji)
{
    // The folders of earlier sessions, read again; one that is gone is told
    // once and left out from now on (its codes keep the pictures they have,
    // as any code without a picture of its own does).
    const QStringList kept = setting(kFoldersKey, QStringList()).toStringList();
    for (const QString& folder : kept) {
        Result<CustomFolder> read = readCustomEmojiFolder(folder);
        if (failed(read)) {
            // The failure's own number is kept, but its description is wrapped in a sentence that
            // names the folder, as several may fail in one start.
            m_warnings.show(failureOf(read).number, kAddCustomEmojiLiteral,
                            "The folder of custom emoji " + folder.toStdString() + " can no longer be read (" +
                                failureOf(read).description + "); it is left out from now on");
            continue;
        }
        m_pictures.add(std::get<CustomFolder>(read).emoji);
        m_folders << folder;
    }
    // Folders are appended in their kept order, so the lists differ only when one was dropped;
    // otherwise the settings are not written.
    if (m_folders != kept)
        keepSetting(kFoldersKey, m_folders);
}

void CustomEmojiFolders::addEntries(QMenu* menu)
{
    QAction* add = menu->addAction(QStringLiteral("Add custom emoji..."));
    add->setObjectName(QStringLiteral("actAddCustomEmoji"));
    connect(add, &QAction::triggered, this, [this] { m_run(kAddCustomEmojiLiteral, [&] { askForFolder(); }); });
    QAction* open = menu->addAction(QStringLiteral("Custom emoji..."));
    open->setObjectName(QStringLiteral("actCustomEmoji"));
    connect(open, &QAction::triggered, this, [this] { m_run(kAddCustomEmojiLiteral, [&] { openChooser(); }); });
    m_use = menu->addAction(QStringLiteral("Use custom emoji"));
    m_use->setObjectName(QStringLiteral("actUseCustomEmoji"));
    m_use->setToolTip(QStringLiteral("Mosaics choose among the custom emoji too"));
    m_use->setCheckable(true);
    // Set before toggled is connected, so that showing the kept choice does not write it back.
    m_use->setChecked(setting(kUseKey, false).toBool());
    connect(m_use, &QAction::toggled, this, [](bool on) { keepSetting(kUseKey, on); });
}

bool CustomEmojiFolders::useInMosaics() const
{
    // Before addEntries there is no action to ask, so the kept setting answers.
    return m_use ? m_use->isChecked() : setting(kUseKey, false).toBool();
}

void CustomEmojiFolders::askForFolder()
{
    // Opens at the folder added last; a cancelled dialog gives an empty string, and nothing
    // happens.
    const QString folder = QFileDialog::getExistingDirectory(m_window, QStringLiteral("Add Custom Emoji"),
                                                             m_folders.isEmpty() ? QString() : m_folders.last());
    if (!folder.isEmpty())
        addFolder(folder);
}

bool CustomEmojiFolders::addFolder(const QString& folder)
{
    Result<CustomFolder> read = readCustomEmojiFolder(folder);
    if (failed(read)) {
        m_warnings.show(failureOf(read), kAddCustomEmojiLiteral);
        return false;
    }
    const CustomFolder& found = std::get<CustomFolder>(read);
    m_pictures.add(found.emoji);
    // Paths are compared as spelled. A folder already listed is read and its emoji passed on
    // again, but it is not listed twice; one that gave no emoji is not remembered.
    if (!found.emoji.empty() && !m_folders.contains(folder)) {
        m_folders << folder;
        keepSetting(kFoldersKey, m_folders);
    }
    // An empty text means there is nothing to tell. A told folder still counts as read, so the
    // result stays true.
    if (const std::string told = describeCustomFolder(found, folder); !told.empty())
        m_warnings.show(kErrInvalidPicture, kAddCustomEmojiLiteral, told);
    // The list holds copies of the codes and pictures, so a chooser made earlier is filled again,
    // with its current search.
    if (m_chooser)
        fillChooser();
    return true;
}

QStringList CustomEmojiFolders::matching(const QString& query) const
{
    // Every character but a-z, 0-9 and + parts words, so "Party_Cat" gives "party" and "cat", and
    // typed colons fall away.
    const QStringList words = query.toLower().split(QRegularExpression(QStringLiteral("[^a-z0-9+]+")),
                                                    Qt::SkipEmptyParts);
    QStringList codes;
    for (const CustomEmoji& e : m_pictures.emoji()) {
        const QString code = QString::fromStdString(e.code);
        // The words may stand in any order and inside longer ones: "cat part" finds ":party_cat:".
        // With no words all_of is true, so an empty query lists every code.
        if (std::all_of(words.begin(), words.end(), [&](const QString& w) { return code.contains(w); }))
            codes << code;
    }
    return codes;
}

void CustomEmojiFolders::openChooser()
{
    // Built at the first opening and then kept: closing only hides it, so the search text is still
    // there the next time.
    if (!m_chooser) {
        m_chooser = new QWidget(m_window, Qt::Window);
        m_chooser->setObjectName(QStringLiteral("customEmojiChooser"));
        m_chooser->setWindowTitle(QStringLiteral("Custom Emoji"));
        auto* layout = new QVBoxLayout(m_chooser);
        m_search = new QLineEdit(m_chooser);
        m_search->setObjectName(QStringLiteral("txtCustomSearch"));
        m_search->setPlaceholderText(QStringLiteral("Search by name"));
        m_search->setAccessibleName(QStringLiteral("Search custom emoji"));
        m_list = new QListWidget(m_chooser);
        m_list->setObjectName(QStringLiteral("lstCustomEmoji"));
        m_list->setViewMode(QListView::IconMode);
        m_list->setIconSize(QSize(kEmojiPictureSide, kEmojiPictureSide));
        m_list->setGridSize(QSize(kEmojiPictureSide + 12, kEmojiPictureSide + 12));
        m_list->setResizeMode(QListView::Adjust);
        m_list->setUniformItemSizes(true);
        layout->addWidget(m_search);
        layout->addWidget(m_list);
        m_chooser->resize(360, 300);
        connect(m_search, &QLineEdit::textChanged, this,
                [this] { m_run(kAddCustomEmojiLiteral, [&] { fillChooser(); }); });
        // Enter takes the first match listed, and does nothing when none is.
        connect(m_search, &QLineEdit::returnPressed, this, [this] {
            if (m_list->count() > 0)
                choose(m_list->item(0)->data(Qt::UserRole).toString());
        });
        connect(m_list, &QListWidget::itemActivated, this,
                [this](QListWidgetItem* item) { choose(item->data(Qt::UserRole).toString()); });
        connect(m_list, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { choose(item->data(Qt::UserRole).toString()); });
    }
    // Needed here because showing the window, or finding the old search text in it, emits no
    // textChanged.
    fillChooser();
    m_chooser->show();
    m_chooser->raise();
    m_chooser->activateWindow();
    m_search->setFocus();
    // Selects the old search, so that typing replaces it.
    m_search->selectAll();
}

void CustomEmojiFolders::fillChooser()
{
    m_list->clear();
    const QStringList codes = matching(m_search->text());
    for (const QString& code : codes) {
        // Given m_list as parent, the item joins the list, which owns it and deletes it in
        // clear(). Its text is empty, so the code is carried in the user data, the tooltip and the
        // accessible text.
        auto* item = new QListWidgetItem(QIcon(pixmapOf(m_pictures.customPicture(code.toStdString()))), QString(),
                                         m_list);
        item->setData(Qt::UserRole, code);
        item->setToolTip(code);
        item->setData(Qt::AccessibleTextRole, code);
    }
}

void CustomEmojiFolders::choose(const QString& code)
{
    // The command borrows `code` by reference, so m_run has to call it before returning.
    m_run(kAddCustomEmojiLiteral, [&] {
        const std::string c = code.toStdString();
        // A code without a custom picture changes nothing and leaves the chooser open.
        if (Picture picture = m_pictures.customPicture(c)) {
            m_editor.chooseCode(c, std::move(picture));
            if (m_chooser)
                m_chooser->close();
        }
    });
}

} // namespace tavolin
