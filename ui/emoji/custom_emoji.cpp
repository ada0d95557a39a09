#include "ui/emoji/custom_emoji.h"

#include "chat/parts_wording.h"
#include "picture/pictures.h"
#include "ui/emoji/emoji_picker.h"
#include "ui/state/settings.h"
#include "ui/window/window_literals.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

#include <algorithm>

namespace tavolin {

namespace {

const QString kFoldersKey = QStringLiteral("custom/folders");
const QString kUseKey = QStringLiteral("mosaic/customEmoji");

// A folder by its canonical path (no "..", no trailing slash, no symbolic
// link), so that one spelled two ways is one; as given when it is not there.
QString canonicalFolder(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? folder : canonical;
}

} // namespace

CustomEmojiFolders::CustomEmojiFolders(QWidget* window, Editor& editor, const CodePictures& emoji,
                                       WarningBox& warnings, CommandRunner run)
    : QObject(window), m_window(window), m_editor(editor), m_warnings(warnings), m_run(std::move(run)),
      m_pictures(&emoji)
{
    // The folders of earlier sessions, read again before a file named at
    // start is loaded, so that its codes get their pictures. One that is gone
    // is told once, when the window has shown (a box before it would hold up
    // the start), and left out from now on; its codes keep the pictures they
    // have, as any code without a picture of its own does.
    const QStringList kept = setting(kFoldersKey, QStringList()).toStringList();
    std::vector<Failure> gone;
    for (const QString& spelled : kept) {
        const QString folder = canonicalFolder(spelled);
        if (m_folders.contains(folder))
            continue; // read once
        Result<CustomFolder> read = readCustomEmojiFolder(folder, room());
        if (failed(read) && failureOf(read).number == kErrOutOfMemory) {
            // Still there: kept for the next start, only not read now.
            gone.push_back({kErrOutOfMemory, "The folder of custom emoji " + folder.toStdString() +
                                                 " could not be read now (Out of memory); it is read again at the "
                                                 "next start"});
            m_folders << folder;
            continue;
        }
        if (failed(read)) {
            gone.push_back({failureOf(read).number, "The folder of custom emoji " + folder.toStdString() +
                                                        " can no longer be read (" + failureOf(read).description +
                                                        "); it is left out from now on"});
            continue;
        }
        const CustomFolder& found = std::get<CustomFolder>(read);
        m_pictures.add(found.emoji);
        m_folders << folder;
        if (found.tooMany)
            gone.push_back({kErrInvalidPicture, "The folder of custom emoji " + folder.toStdString() +
                                                    " was read only in part: at most " +
                                                    groupedNumber(kMaxCustomEmoji) +
                                                    " custom emoji are taken, from all folders together"});
    }
    if (m_folders != kept)
        keepSetting(kFoldersKey, m_folders);
    if (!gone.empty()) {
        QTimer::singleShot(0, this, [this, gone] {
            for (const Failure& f : gone)
                m_warnings.tell(WarningBox::Told::Problem, f.description + ".");
        });
    }
}

void CustomEmojiFolders::addEntries(QMenu* menu)
{
    QAction* add = menu->addAction(QStringLiteral("Add custom emoji..."));
    add->setObjectName(QStringLiteral("actAddCustomEmoji"));
    connect(add, &QAction::triggered, this, [this] { m_run(kAddCustomEmojiLiteral, [&] { askForFolder(); }); });
    m_use = menu->addAction(QStringLiteral("Use custom emoji"));
    m_use->setObjectName(QStringLiteral("actUseCustomEmoji"));
    m_use->setToolTip(QStringLiteral("Mosaics choose among the custom emoji too"));
    m_use->setCheckable(true);
    m_use->setChecked(setting(kUseKey, false).toBool());
    connect(m_use, &QAction::toggled, this,
            [this](bool on) { m_run(literals::kUseCustomEmoji, [&] { keepSetting(kUseKey, on); }); });
    // The mosaic preview keeps the same choice.
    connect(menu, &QMenu::aboutToShow, m_use, [this] { m_use->setChecked(useInMosaics()); });
}

bool CustomEmojiFolders::useInMosaics() const
{
    return setting(kUseKey, false).toBool();
}

void CustomEmojiFolders::askForFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(m_window, QStringLiteral("Add Custom Emoji"),
                                                             m_folders.isEmpty() ? QString() : m_folders.last());
    if (!folder.isEmpty())
        addFolder(folder);
}

int CustomEmojiFolders::room() const
{
    return std::max(0, kMaxCustomEmoji - int(m_pictures.emoji().size()));
}

bool CustomEmojiFolders::addFolder(const QString& spelled)
{
    const QString folder = canonicalFolder(spelled);
    Result<CustomFolder> read = readCustomEmojiFolder(folder, room());
    if (failed(read)) {
        m_warnings.tell(WarningBox::Told::Problem,
                        "The folder " + folder.toStdString() + " could not be read as custom emoji (" +
                            failureOf(read).description +
                            "): choose a folder of PNG, GIF, JPEG or WebP pictures that you may read.");
        return false;
    }
    const CustomFolder& found = std::get<CustomFolder>(read);
    m_pictures.add(found.emoji);
    if (!found.emoji.empty() && !m_folders.contains(folder)) {
        m_folders << folder;
        keepSetting(kFoldersKey, m_folders);
    }
    // Emoji added, perhaps with some files left out, is work done; none
    // added is the problem.
    if (const std::string told = describeCustomFolder(found, folder); !told.empty())
        m_warnings.tell(found.emoji.empty() ? WarningBox::Told::Problem : WarningBox::Told::Done, told);
    return true;
}

void CustomEmojiFolders::addPickerTab(EmojiPicker& picker)
{
    // Shown by a framed picture, as the emoji's groups are by one of theirs.
    picker.addExtraTab(QIcon(pixmapOf(m_pictures.pictureOf("\U0001F5BC\uFE0F"))), QStringLiteral("Custom"), [this] {
        std::vector<EmojiPicker::ExtraEntry> entries;
        entries.reserve(m_pictures.emoji().size());
        for (const CustomEmoji& e : m_pictures.emoji()) {
            const QString code = QString::fromStdString(e.code);
            entries.push_back({code, code.mid(1, code.size() - 2),
                               pixmapOf(m_pictures.customPicture(e.code))});
        }
        return entries;
    });
}

void CustomEmojiFolders::chooseEntry(int k)
{
    if (k >= 0 && size_t(k) < m_pictures.emoji().size())
        choose(QString::fromStdString(m_pictures.emoji()[size_t(k)].code));
}

void CustomEmojiFolders::choose(const QString& code)
{
    m_run(kAddCustomEmojiLiteral, [&] {
        const std::string c = code.toStdString();
        if (Picture picture = m_pictures.customPicture(c))
            m_editor.chooseCode(c, std::move(picture));
    });
}

} // namespace tavolin
