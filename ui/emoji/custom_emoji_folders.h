#pragma once

#include "base/failure.h"
#include "base/threads.h"
#include "editor/editor.h"
#include "picture/custom_emoji.h"
#include "session/session.h"
#include "ui/common/window_command.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace tavolin {

class EmojiPicker;

// The window's custom emoji: folders of pictures added with "Add custom
// emoji..." in the grid menu (kept between sessions and read again at the
// next start; a folder that is gone is told once and forgotten), their
// pictures for cells whose code is ":name:", the emoji picker's "Custom" tab
// to find one by name and choose it, and "Use custom emoji" for mosaics.
class CustomEmojiFolders : public QObject {
public:
    // The emoji are taken into `session` (whose editor gets the chosen ones,
    // and whose warnings tell of folders); its menu's commands run through
    // `run`. The folders of earlier sessions
    // are read on a thread of their own, so that the window opens at once;
    // once read, their emoji are taken in (on the window's thread) and the
    // grid's cells of their codes given their pictures, no edit to undo.
    CustomEmojiFolders(QWidget* window, Session& session, CommandRunner run);
    ~CustomEmojiFolders() override;

    // Whether the folders of earlier sessions are still being read.
    bool reading() const { return m_kept != nullptr; }
    // Waits for them, and takes their emoji in now.
    void waitForFolders();
    // What gives the grid's cells the pictures of emoji taken in from the
    // folders of earlier sessions (the editor's FillPicsFromTags unless set).
    void setPicturesArrived(std::function<void()> arrived) { m_arrived = std::move(arrived); }

    // What cells ask their pictures of.
    const CustomEmojiPictures& pictures() const { return m_session.customEmoji(); }

    // Adds "Add custom emoji..." and "Use custom emoji".
    void addEntries(QMenu* menu);

    // Reads a folder and adds its emoji (told when some were skipped or
    // could not be read); kept for the next sessions when any were added, by
    // its canonical path (a folder spelled two ways is kept and read once).
    // False when the folder could not be read (told).
    bool addFolder(const QString& folder);
    // The folders kept, as added.
    QStringList folders() const { return m_folders; }

    // Makes the custom emoji of `code` the current emoticon, with its picture.
    void choose(const QString& code);

    // The emoji picker's "Custom" tab, searchable by name; entry k of it is
    // custom emoji k, which chooseEntry makes current.
    void addPickerTab(EmojiPicker& picker);
    void chooseEntry(int k);

private:
    void askForFolder();
    // Takes in the folders of earlier sessions once read; `failure`: what
    // ended their reading early (memory short), thrown here.
    void takeKeptFolders(std::exception_ptr failure);

    QWidget* m_window;
    Session& m_session;
    Editor& m_editor;
    WarningBox& m_warnings;
    CommandRunner m_run;
    QStringList m_folders;
    QAction* m_use = nullptr;
    // The folders of earlier sessions, as read, while they are read.
    struct KeptFolders;
    std::shared_ptr<KeptFolders> m_kept;
    std::function<void()> m_arrived;
    // Reads them off the window's thread, once; last, so that it ends first.
    LatestJobWorker<std::exception_ptr> m_reading;
};

} // namespace tavolin
