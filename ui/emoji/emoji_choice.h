#pragma once

// The window's way to every emoji beside the palette: the picker, what
// choosing in it makes current, and the grid menu's emoji entries.

#include "editor/editor.h"
#include "picture/emoji_pictures.h"

#include <functional>
#include <string_view>

class QAction;
class QMenu;
class QWidget;

namespace tavolin {

class CustomEmojiFolders;
class EmojiPicker;

class EmojiChoice {
public:
    // Runs `work` as one of the window's commands, `literal` naming it.
    using CommandRun = std::function<void(std::string_view literal, const std::function<void()>& work)>;
    EmojiChoice(QWidget* window, Editor& editor, EmojiPictures& emojiPictures, CustomEmojiFolders& customEmoji,
                CommandRun run);

    // The picker, made when first opened, beside the window.
    void openEmojiPicker();
    EmojiPicker* emojiPicker() const { return m_emojiPicker; }
    // Makes emoji `index` of the table the current selection: the palette
    // entry whose picture it is, or else its text and picture.
    void chooseEmoji(int index);
    // "More emoji..." (`moreEmoji`) and "Use every emoji", kept in the
    // user's settings.
    void addEmojiEntries(QMenu* menu, QAction* moreEmoji);
    // Whether "Use every emoji" is checked (false before the entries are made).
    bool everyEmoji() const;

private:
    QWidget* m_window;
    Editor* m_editor;
    const Palette& m_palette;
    EmojiPictures& m_emojiPictures;
    CustomEmojiFolders* m_customEmoji;
    CommandRun m_run;
    EmojiPicker* m_emojiPicker = nullptr;
    QAction* m_everyEmoji = nullptr;
};

} // namespace tavolin
