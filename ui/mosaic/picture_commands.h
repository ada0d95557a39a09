#pragma once

// The window's picture features: the composition saved as a PNG and copied
// as a picture, mosaics made from picture files, and the grid's paste, where
// a picture on the clipboard becomes a mosaic and text becomes codes.

#include "base/failure.h"
#include "dialogs/cdlg.h"
#include "editor/editor.h"
#include "picture/custom_emoji.h"
#include "picture/emoji_pictures.h"
#include "picture/mosaic_maker.h"
#include "picture/picture_reading.h"
#include "session/session.h"
#include "ui/common/file_questions.h"
#include "ui/common/warning_box.h"
#include "ui/mosaic/mosaic_preview.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QMimeData;
class QWidget;

namespace tavolin {

class PictureCommands {
public:
    // `window` is the dialogs' parent; pasted codes and mosaics may use the
    // session's custom emoji, and `customEmojiRead` waits until the folders
    // of earlier sessions are in them; `backgroundChosen` is told the chat's
    // background when a mosaic's choices change it.
    PictureCommands(QWidget* window, Session& session, std::function<void()> customEmojiRead,
                    FileDialogBackend& dialogs,
                    std::function<void(std::uint32_t background)> backgroundChosen);
    ~PictureCommands();

    // Save picture: asks for a PNG file (its type sets the scale: 1x, 2x,
    // 4x) and writes the composition there atomically, on the chat's
    // background.
    void savePicture();
    // Copy as picture: the picture "Save picture..." writes at 2x, on the
    // clipboard as an image.
    void copyAsPicture();
    // Make from picture: asks for an image and opens the mosaic preview.
    void makeFromPicture();
    // Opens the mosaic preview (mosaic_preview.h) of the image at `path`,
    // whose OK puts the mosaic on the current grid (one undo step); an
    // unreadable or huge image is reported and changes nothing.
    void makeMosaicFrom(const QString& path);
    // What a command says it did, at the window's word (none: nothing).
    void setTell(std::function<void(const QString& word)> tell) { m_tell = std::move(tell); }
    // The mosaic preview open, if any.
    MosaicPreview* preview() const { return m_preview; }
    // Paste into the grid: a picture on the clipboard opens the preview;
    // text (codes, emoji, as Copy and Copy as emoji write them) replaces the
    // grid from its top-left cell, cells it does not reach blank. One undo
    // step; text over the grid files' size limit is refused with a warning.
    // Text as any "Copy for" target wrote it reads back too (Slack's and
    // GitHub's names, Discord's custom emoji); blank cells come back from
    // the background emoji the chat's choice gives.
    void pasteIntoGrid();
    void setChatBackground(std::function<std::string()> background) { m_chatBackground = std::move(background); }

private:
    // Reads the picture of `source` and opens the preview of its mosaic,
    // whose OK puts it on the current grid as one edit named `label`: a
    // failure to read it is shown with `literal` and changes nothing; a
    // damaged picture is told once the preview of what could be read shows.
    void makeMosaicOf(const PictureSource& source, std::string_view label, std::string_view literal);
    // True when the mosaic was put on the grid.
    bool previewAccepted(MosaicPreview& preview, std::string_view label);
    // A picture on the clipboard made into a mosaic; one that gives no
    // image is reported.
    void pastePicture(const QMimeData& mime);

    QWidget* m_window;
    Session* m_session;
    Editor* m_editor;
    const Palette& m_palette;
    std::function<void()> m_customEmojiRead;
    WarningBox* m_warnings;
    FileDialogBackend* m_dialogs;
    std::function<std::string()> m_chatBackground;
    std::function<void(std::uint32_t)> m_backgroundChosen;
    QPointer<MosaicPreview> m_preview;
    std::function<void(const QString&)> m_tell;
    // Each picture dialog starts where it was last confirmed.
    SessionFolder m_savePictureFolder;
    SessionFolder m_makePictureFolder;
};

} // namespace tavolin
