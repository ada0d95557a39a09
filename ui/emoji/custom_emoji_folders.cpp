#include "ui/emoji/custom_emoji_folders.h"

#include "chat/parts_wording.h"
#include "picture/pictures.h"
#include "picture/picture_reading.h"
#include "ui/emoji/emoji_picker.h"
#include "ui/state/settings_table.h"
#include "ui/common/window_literals.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMetaObject>

#include <algorithm>
#include <atomic>

namespace tavolin {

namespace {


// A folder by its canonical path (no "..", no trailing slash, no symbolic
// link), so that one spelled two ways is one; as given when it is not there.
QString canonicalFolder(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? folder : canonical;
}

} // namespace

struct CustomEmojiFolders::KeptFolders {
    QStringList spelled;                    // as the setting holds them
    QStringList folders;                    // each once, by its canonical path
    std::vector<Result<CustomFolder>> read; // of each folder, in order
    std::atomic<bool> stop = false;         // the window closes: read no further
};

CustomEmojiFolders::CustomEmojiFolders(QWidget* window, Session& session, CommandRunner run)
    : QObject(window), m_window(window), m_session(session), m_editor(session.editor()),
      m_warnings(session.warnings()), m_run(std::move(run)),
      m_reading(
          [this](std::function<void()> call) {
              QMetaObject::invokeMethod(
                  this, [this, call = std::move(call)] { m_run(kAddCustomEmojiLiteral, call); },
                  Qt::QueuedConnection);
          },
          [this](std::exception_ptr failure) { takeKeptFolders(failure); })
{
    auto kept = std::make_shared<KeptFolders>();
    kept->spelled = settings::kCustomEmojiFolders.get();
    for (const QString& spelled : kept->spelled)
        if (const QString folder = canonicalFolder(spelled); !kept->folders.contains(folder))
            kept->folders << folder;
    if (kept->folders.isEmpty())
        return;
    m_kept = kept;
    preparePictureReading();
    // Each folder is given what room the ones before it leave.
    m_reading.start([kept]() -> LatestJobWorker<std::exception_ptr>::Job {
        return [kept]() -> std::exception_ptr {
            try {
                int room = kMaxCustomEmoji;
                const auto stopRequested = [&kept] { return kept->stop.load(); };
                for (const QString& folder : kept->folders) {
                    if (kept->stop)
                        break;
                    kept->read.push_back(Session::readCustomFolder(folder, room, stopRequested));
                    if (!failed(kept->read.back()))
                        room -= int(std::get<CustomFolder>(kept->read.back()).emoji.size());
                }
            } catch (...) {
                return std::current_exception();
            }
            return nullptr;
        };
    });
}

CustomEmojiFolders::~CustomEmojiFolders()
{
    // The reading stops at its next file, and nothing it read is taken: the
    // worker, gone with this object, waits for it and drops its news.
    if (m_kept)
        m_kept->stop = true;
}

void CustomEmojiFolders::waitForFolders()
{
    m_reading.wait(); // takes them in now, unless taken already
}

void CustomEmojiFolders::takeKeptFolders(std::exception_ptr failure)
{
    const std::shared_ptr<KeptFolders> kept = std::move(m_kept);
    if (!kept)
        return;
    if (failure) {
        m_folders = kept->folders; // still kept, and read at the next start
        std::rethrow_exception(failure);
    }
    // A folder that is gone is told once and left out from now on; its
    // codes keep the pictures they have, as any code without a picture of
    // its own does.
    std::vector<Failure> gone;
    for (size_t k = 0; k < kept->read.size(); ++k) {
        const QString& folder = kept->folders[qsizetype(k)];
        const Result<CustomFolder>& read = kept->read[k];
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
        m_session.takeCustomEmoji(found);
        m_folders << folder;
        if (found.tooMany)
            gone.push_back({kErrInvalidPicture, "The folder of custom emoji " + folder.toStdString() +
                                                    " was read only in part: at most " +
                                                    groupedNumber(kMaxCustomEmoji) +
                                                    " custom emoji are taken, from all folders together"});
    }
    if (m_folders != kept->spelled)
        settings::kCustomEmojiFolders.set(m_folders);
    // The cells of their codes (a grid loaded at the start) show them now.
    if (m_arrived)
        m_arrived();
    else
        m_editor.FillPicsFromTags();
    for (const Failure& f : gone)
        m_warnings.show(f, kAddCustomEmojiLiteral);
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
    m_use->setChecked(settings::kUseCustomEmoji.get());
    connect(m_use, &QAction::toggled, this,
            [this](bool on) { m_run(literals::kUseCustomEmoji, [&] { settings::kUseCustomEmoji.set(on); }); });
    // The mosaic preview keeps the same choice.
    settings::kUseCustomEmoji.onChange(m_use, [this](bool on) { m_use->setChecked(on); });
}

void CustomEmojiFolders::askForFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(m_window, QStringLiteral("Add Custom Emoji"),
                                                             m_folders.isEmpty() ? QString() : m_folders.last());
    if (!folder.isEmpty())
        addFolder(folder);
}

bool CustomEmojiFolders::addFolder(const QString& spelled)
{
    waitForFolders(); // the room left, and the names taken, are known only then
    const QString folder = canonicalFolder(spelled);
    const Result<AddedCustomFolder> read = m_session.addCustomFolder(folder);
    if (failed(read)) {
        m_warnings.problem("The folder " + folder.toStdString() + " could not be read as custom emoji (" +
                            failureOf(read).description +
                            "): choose a folder of PNG, GIF, JPEG or WebP pictures that you may read.");
        return false;
    }
    const AddedCustomFolder& added = std::get<AddedCustomFolder>(read);
    if (added.found.emoji.size() > added.takenBefore.size() && !m_folders.contains(folder)) {
        m_folders << folder;
        settings::kCustomEmojiFolders.set(m_folders);
    }
    // Work done, or done in part: told as such, not as a failure.
    if (!added.told.empty())
        m_warnings.inform(added.told);
    return true;
}

void CustomEmojiFolders::addPickerTab(EmojiPicker& picker)
{
    // Shown by a framed picture, as the emoji's groups are by one of theirs.
    picker.addExtraTab(QIcon(pixmapOf(pictures().pictureOf("\U0001F5BC\uFE0F"))), QStringLiteral("Custom"), [this] {
        std::vector<EmojiPicker::ExtraEntry> entries;
        entries.reserve(pictures().emoji().size());
        for (const CustomEmoji& e : pictures().emoji()) {
            const QString code = QString::fromStdString(e.code);
            entries.push_back({code, code.mid(1, code.size() - 2),
                               pixmapOf(pictures().customPicture(e.code))});
        }
        return entries;
    });
}

void CustomEmojiFolders::chooseEntry(int k)
{
    if (k >= 0 && size_t(k) < pictures().emoji().size())
        choose(QString::fromStdString(pictures().emoji()[size_t(k)].code));
}

void CustomEmojiFolders::choose(const QString& code)
{
    m_run(kAddCustomEmojiLiteral, [&] {
        const std::string c = code.toStdString();
        if (Picture picture = pictures().customPicture(c))
            m_editor.chooseCode(c, std::move(picture));
    });
}

} // namespace tavolin
