#include "ui/frmmain.h"

// The window's way to every emoji beside the palette: the picker, and what
// choosing in it makes current.

#include "emoji/emoji_table.h"
#include "ui/custom_emoji.h"
#include "ui/emoji_picker.h"
#include "ui/settings.h"

#include <QMenu>
#include <QScreen>

#include <algorithm>

namespace tavolin {

void frmMAIN::openEmojiPicker()
{
    const bool first = !m_emojiPicker;
    if (first) {
        m_emojiPicker = new EmojiPicker(m_emojiPictures, this);
        connect(m_emojiPicker, &EmojiPicker::chosen, this,
                [this](int index) { command(literals::kEmoji, [&] { chooseEmoji(index); }); });
        m_customEmoji->addPickerTab(*m_emojiPicker);
    }
    m_emojiPicker->open();
    if (first) {
        // Beside the window, whose grid stays in view, as far as the screen
        // has room (its size is known once it is shown).
        QRect place(frameGeometry().topRight() + QPoint(8, 0), m_emojiPicker->frameGeometry().size());
        if (const QScreen* screen = this->screen()) {
            const QRect room = screen->availableGeometry();
            place.moveRight(std::min(place.right(), room.right()));
            place.moveBottom(std::min(place.bottom(), room.bottom()));
            place.moveTopLeft(QPoint(std::max(place.left(), room.left()), std::max(place.top(), room.top())));
        }
        m_emojiPicker->move(place.topLeft());
    }
}

void frmMAIN::chooseEmoji(int index)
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

void frmMAIN::addEmojiEntries(QMenu* menu)
{
    menu->addSeparator();
    menu->addAction(m_actMoreEmoji);
    m_everyEmoji = menu->addAction(QStringLiteral("Use every emoji"));
    m_everyEmoji->setObjectName(QStringLiteral("actEveryEmoji"));
    m_everyEmoji->setToolTip(QStringLiteral("Mosaics choose among every emoji, not only the palette's pictures"));
    m_everyEmoji->setCheckable(true);
    m_everyEmoji->setChecked(setting(QStringLiteral("mosaic/everyEmoji"), false).toBool());
    connect(m_everyEmoji, &QAction::toggled, this,
            [](bool on) { keepSetting(QStringLiteral("mosaic/everyEmoji"), on); });
}

bool frmMAIN::everyEmoji()
{
    gridMenu(); // the menu holds the choice
    return m_everyEmoji->isChecked();
}

} // namespace tavolin
