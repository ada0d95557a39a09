#pragma once

// The window's picture features: the composition saved as a PNG and copied
// as a picture, mosaics made from picture files, and the grid's paste, where
// a picture on the clipboard becomes a mosaic and text becomes codes.

#include "base/failure.h"
#include "dialogs/cdlg.h"
#include "editor/editor.h"
#include "picture/emoji_pictures.h"
#include "picture/mosaic_maker.h"
#include "picture/picture_reading.h"
#include "ui/file_commands.h"
#include "ui/mosaic_preview.h"
#include "ui/warning_box.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

class QMimeData;
class QWidget;

namespace tavolin {

class CustomEmojiFolders;

class PictureCommands {
public:
    // `window` is the dialogs' parent; `backgroundChosen` is told the
    // chat's background when a mosaic's choices change it.
    PictureCommands(QWidget* window, Editor& editor, EmojiPictures& emojiPictures, CustomEmojiFolders& customEmoji,
                    WarningBox& warnings, FileDialogBackend& dialogs,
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
    // The mosaic preview open, if any.
    MosaicPreview* preview() const { return m_preview; }
    // Paste into the grid: a picture on the clipboard opens the preview;
    // text (codes, emoji, as Copy and Copy as emoji write them) replaces the
    // grid from its top-left cell, cells it does not reach blank. One undo
    // step; text over the grid files' size limit is refused with a warning.
    void pasteIntoGrid();

private:
    // Opens the preview of the mosaic of `image`, whose OK puts it on the
    // current grid as one edit named `label`.
    void makeMosaicOf(QImage image, std::string_view label);
    void previewAccepted(MosaicPreview& preview, std::string_view label);
    // The same for a picture read for a mosaic: a failure is shown with
    // `literal` and changes nothing; a damaged picture is told after the
    // mosaic of what could be read is made.
    void makeMosaicOf(Result<MosaicPicture> picture, std::string_view label, std::string_view literal);
    // A picture on the clipboard made into a mosaic; one that gives no
    // image is reported.
    void pastePicture(const QMimeData& mime);

    QWidget* m_window;
    Editor* m_editor;
    const Palette& m_palette;
    EmojiPictures& m_emojiPictures;
    CustomEmojiFolders* m_customEmoji;
    WarningBox* m_warnings;
    FileDialogBackend* m_dialogs;
    std::function<void(std::uint32_t)> m_backgroundChosen;
    std::optional<MosaicMaker> m_mosaics; // made on first use
    QPointer<MosaicPreview> m_preview;
    // Each picture dialog starts where it was last confirmed.
    SessionFolder m_savePictureFolder;
    SessionFolder m_makePictureFolder;
};

} // namespace tavolin
