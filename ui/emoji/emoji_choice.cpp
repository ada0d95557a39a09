/*
 * Turns a picked number into the editor's current selection and joins the picker to the window's
 * commands and settings. The picker is made on first use and kept, and what it emits passes
 * through m_run into chooseEmoji. There the number goes to the custom emoji, to a palette entry or
 * to the editor as plain text with a picture. The menu's checkbox and the stored setting follow
 * each other.
 */
#include "ui/emoji/emoji_choice.h"

#include "emoji/emoji_table.h"
#include "ui/emoji/custom_emoji_folders.h"
#include "ui/emoji/emoji_picker.h"
#include "ui/state/settings_table.h"
#include "ui/common/window_literals.h"

#include <QMenu>
#include <QScreen>

#include <algorithm>

namespace tavolin {

EmojiChoice::EmojiChoice(QWidget* window, Editor& editor, EmojiPictures& emojiPictures, CustomEmojiFolders& customEmoji,
                         CommandRun run)
    : m_window(window), m_editor(&editor), m_palette(editor.palette()), m_emojiPictures(emojiPictures),
      m_customEmoji(&customEmoji), m_run(std::move(run))
{
}

void EmojiChoice::openEmojiPicker()
{
    const bool first = !m_emojiPicker;
    if (first) {
        m_emojiPicker = new EmojiPicker(m_emojiPictures, m_window);
        // The lambda captures this while the connection is tied to m_window, so this object must
        // last as long as the window and picker can emit.
        QObject::connect(m_emojiPicker, &EmojiPicker::chosen, m_window,
                         [this](int index) { m_run(literals::kEmoji, [&] { chooseEmoji(index); }); });
        m_customEmoji->addPickerTab(*m_emojiPicker);
    }
    m_emojiPicker->open();
    if (first) {
        // Beside the window, whose grid stays in view, as far as the screen
        // has room (its size is known once it is shown).
        QRect place(m_window->frameGeometry().topRight() + QPoint(8, 0), m_emojiPicker->frameGeometry().size());
        if (const QScreen* screen = m_window->screen()) {
            const QRect room = screen->availableGeometry();
            // Right and bottom are pulled in first, left and top last, so a picker larger than the
            // screen keeps its top left corner visible. With room up to 1919, a 500 wide picker
            // placed at 1700 ends at 2199 and moves to 1420.
            place.moveRight(std::min(place.right(), room.right()));
            place.moveBottom(std::min(place.bottom(), room.bottom()));
            place.moveTopLeft(QPoint(std::max(place.left(), room.left()), std::max(place.top(), room.top())));
        }
        m_emojiPicker->move(place.topLeft());
    }
}

void EmojiChoice::chooseEmoji(int index)
{
    if (index >= EmojiPicker::kExtraEntry) {
        m_customEmoji->chooseEntry(index - EmojiPicker::kExtraEntry);
        return;
    }
    if (index < 0 || index >= emojiCount())
        return;
    // A palette picture's emoji chooses its palette entry, so the classic
    // code is what gets painted.
    for (const PaletteEntry& e : m_palette.entries()) {
        if (!e.emoji.empty() && findEmoji(e.emoji) == index) {
            m_editor->choosePaletteEntry(e.index);
            return;
        }
    }
    m_editor->chooseCode(std::string(emojiAt(index).text), m_emojiPictures.picture(index));
}

void EmojiChoice::addEmojiEntries(QMenu* menu, QAction* moreEmoji)
{
    menu->addSeparator();
    menu->addAction(moreEmoji);
    m_everyEmoji = menu->addAction(QStringLiteral("Use every emoji"));
    m_everyEmoji->setObjectName(QStringLiteral("actEveryEmoji"));
    m_everyEmoji->setToolTip(QStringLiteral("Mosaics choose among every emoji, not only the palette's pictures"));
    m_everyEmoji->setCheckable(true);
    m_everyEmoji->setChecked(settings::kEveryEmoji.get());
    // Connected after setChecked, so showing the stored value runs no command. The onChange below
    // cannot loop, since setChecked emits toggled only on a change.
    QObject::connect(m_everyEmoji, &QAction::toggled, m_window, [this](bool on) {
        m_run(literals::kEveryEmoji, [&] { settings::kEveryEmoji.set(on); });
    });
    // The mosaic preview keeps the same choice.
    settings::kEveryEmoji.onChange(m_everyEmoji, [this](bool on) { m_everyEmoji->setChecked(on); });
}

bool EmojiChoice::everyEmoji() const
{
    // The setting itself, which the mosaic preview keeps too.
    return m_everyEmoji && settings::kEveryEmoji.get();
}

} // namespace tavolin
