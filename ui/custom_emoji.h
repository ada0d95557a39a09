#pragma once

#include "base/failure.h"
#include "editor/editor.h"
#include "picture/custom_emoji.h"
#include "ui/chat_copy.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class QWidget;

namespace tavolin {

// The window's custom emoji: folders of pictures added with "Add custom
// emoji..." in the grid menu (kept between sessions and read again at the
// next start; a folder that is gone is told once and forgotten), their
// pictures for cells whose code is ":name:", a window to find one by name
// and choose it ("Custom emoji..."), and "Use custom emoji" for mosaics.
class CustomEmojiFolders : public QObject {
public:
    // The pictures go before `emoji`'s; `editor` gets chosen emoji, and
    // `warnings` tells of folders.
    // Its menu's commands run through `run`.
    CustomEmojiFolders(QWidget* window, Editor& editor, const CodePictures& emoji, WarningBox& warnings,
                       CommandRunner run);

    // What cells ask their pictures of.
    const CustomEmojiPictures& pictures() const { return m_pictures; }

    // Adds "Add custom emoji...", "Custom emoji..." and "Use custom emoji".
    void addEntries(QMenu* menu);

    // Reads a folder and adds its emoji (told when some were skipped or
    // could not be read); kept for the next sessions when any were added.
    // False when the folder could not be read (told).
    bool addFolder(const QString& folder);
    // The folders kept, as added.
    QStringList folders() const { return m_folders; }

    // Whether mosaics choose among the custom emoji too.
    bool useInMosaics() const;

    // The chooser: a search box over the names and the pictures; Enter or a
    // click makes one the current emoticon and closes it.
    QWidget* chooser() const { return m_chooser; }
    void openChooser();
    // The codes the chooser shows for `query` (each word a part of the name).
    QStringList matching(const QString& query) const;
    void choose(const QString& code);

private:
    void askForFolder();
    void fillChooser();

    QWidget* m_window;
    Editor& m_editor;
    WarningBox& m_warnings;
    CommandRunner m_run;
    CustomEmojiPictures m_pictures;
    QStringList m_folders;
    QAction* m_use = nullptr;
    QWidget* m_chooser = nullptr;
    QLineEdit* m_search = nullptr;
    QListWidget* m_list = nullptr;
};

} // namespace tavolin
