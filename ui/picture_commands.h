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
#include "session/session.h"
#include "ui/file_commands.h"
#include "ui/warning_box.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <string_view>

class QMimeData;
class QWidget;

namespace tavolin {

class CustomEmojiFolders;

class PictureCommands {
public:
    // `window` is the dialogs' parent; `errorDiffusion` and `everyEmoji`
    // give the grid menu's choices for mosaics when one is made.
    PictureCommands(QWidget* window, Session& session, CustomEmojiFolders& customEmoji, FileDialogBackend& dialogs,
                    std::function<bool()> errorDiffusion, std::function<bool()> everyEmoji);
    ~PictureCommands();

    // Save picture: asks for a PNG file (its type sets the scale: 1x, 2x,
    // 4x) and writes the composition there atomically.
    void savePicture();
    // Copy as picture: the picture "Save picture..." writes at 2x, on the
    // clipboard as an image.
    void copyAsPicture();
    // Make from picture: asks for an image and turns it into a mosaic.
    void makeFromPicture();
    // Turns the image at `path` into a mosaic on the current grid (one undo
    // step); an unreadable or huge image is reported and changes nothing.
    void makeMosaicFrom(const QString& path);
    // Paste into the grid: a picture on the clipboard becomes a mosaic;
    // text (codes, emoji, as Copy and Copy as emoji write them) replaces the
    // grid from its top-left cell, cells it does not reach blank. One undo
    // step; text over the grid files' size limit is refused with a warning.
    void pasteIntoGrid();

private:
    // Makes a mosaic of the picture of `source` on the current grid (one
    // undo step) with the grid menu's choices, through the session: a
    // failure is shown with `literal` and changes nothing; a damaged picture
    // is told after the mosaic of what could be read is made.
    void makeMosaicOf(const PictureSource& source, std::string_view label, std::string_view literal);
    // A picture on the clipboard made into a mosaic; one that gives no
    // image is reported.
    void pastePicture(const QMimeData& mime);

    QWidget* m_window;
    Session* m_session;
    Editor* m_editor;
    const Palette& m_palette;
    CustomEmojiFolders* m_customEmoji;
    WarningBox* m_warnings;
    FileDialogBackend* m_dialogs;
    std::function<bool()> m_errorDiffusion;
    std::function<bool()> m_everyEmoji;
    // Each picture dialog starts where it was last confirmed.
    SessionFolder m_savePictureFolder;
    SessionFolder m_makePictureFolder;
};

} // namespace tavolin
