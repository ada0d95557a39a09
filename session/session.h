#pragma once

// One session of the program: the palette, the editor, its history (the
// window's only), the emoji pictures, the custom emoji and the mosaic maker,
// and the commands the window and the command line both run on them (make a
// mosaic with the choices given, render a picture, load, save, print, write
// for a chat, read a folder of custom emoji). Each command shows its
// failures itself, once, in the warning box, with the literal of the
// procedure it stands for, and tells its caller only whether it did its
// work.

#include "base/failure.h"
#include "chat/chat_text.h"
#include "editor/editor.h"
#include "editor/history.h"
#include "editor/palette.h"
#include "gridfile/grid_format.h"
#include "mosaic/mosaic.h"
#include "picture/custom_emoji.h"
#include "picture/emoji_pictures.h"
#include "picture/mosaic_maker.h"
#include "picture/picture_reading.h"
#include "session/choices.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavolin {

class KeptGridFiles;

// A file a command reads: one named by its bytes, as the system names it
// (whatever their encoding), or standard input.
struct FileSource {
    std::string path;
    bool standardInput = false;

    static FileSource file(std::string path) { return {std::move(path), false}; }
    static FileSource input() { return {{}, true}; }
};

// Where a mosaic's picture comes from: a file (or standard input), a
// picture's encoded bytes (the clipboard's), or an image already decoded.
using PictureSource = std::variant<FileSource, QByteArray, QImage>;

// Where a command writes. A file the window's dialogs chose is replaced
// atomically; an output named on the command line may also be standard
// output ("-"), a stream the process was started with, a pipe or a device,
// each written directly (files/file_service.h, writeOutputFile).
struct OutputTarget {
    std::string path;
    bool commandLine = false;

    static OutputTarget file(std::string path) { return {std::move(path), false}; }
    static OutputTarget fromCommandLine(std::string path) { return {std::move(path), true}; }
};

// What --print and the window's copies write: the output text, as emoji, or
// for a chat (a target's name; "" for none).
struct PrintChoices {
    bool emoji = false;
    std::string target;
    int part = 0;           // for a chat: that part only (1 on); 0 for every part
    std::string background; // for a chat: a blank cell's code ("" for the default)
};

// A folder of custom emoji the session took in: what was read, the codes
// of it an earlier folder had (not taken), and what is worth telling of it
// ("" when all was taken and nothing is).
struct AddedCustomFolder {
    CustomFolder found;
    std::vector<std::string> takenBefore;
    std::string told;
};

// The text printed, and what the caller tells beside it (one line each): a
// row too long for one message, how many messages the text needs.
struct Printed {
    std::string text;
    std::vector<std::string> notes;
};

class Session {
public:
    // Whether the session draws: with the palette's and the emoji's
    // pictures (needs a running Qt application), or codes only (a palette
    // without pictures, no emoji pictures, no mosaics).
    enum class Drawing { Pictures, CodesOnly };
    // Whether the editor's edits are recorded for undo (the window's), or
    // not (a command line's, which never undoes).
    enum class Undo { Recorded, None };

    // A session over `palette`; the editor and the commands report through
    // `warnings`. Cells whose code is an emoji, or a custom emoji's, show its
    // picture (Drawing::Pictures); startFresh() lays the grid out as the Load
    // event does.
    Session(Palette palette, WarningBox& warnings, Drawing drawing = Drawing::Pictures, Undo undo = Undo::None);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const Palette& palette() const { return m_palette; }
    Editor& editor() { return m_editor; }
    const Editor& editor() const { return m_editor; }
    // Only with Undo::Recorded.
    History& history() { return *m_history; }
    WarningBox& warnings() { return *m_warnings; }
    // Only with Drawing::Pictures.
    EmojiPictures& emojiPictures() { return *m_emojiPictures; }
    // The mosaic maker, with the emoji pictures; made on first use, set to
    // the last choices given (mosaicsFor).
    MosaicMaker& mosaics();
    // The mosaic maker set to `choices`: the pictures it chooses among (the
    // palette's, every emoji, the custom emoji) and the background.
    MosaicMaker& mosaicsFor(const MosaicChoices& choices);

    // The custom emoji taken in, in front of the emoji pictures for the
    // editor's cells (with Drawing::Pictures).
    const CustomEmojiPictures& customEmoji() const { return m_custom; }
    // Reads a folder of custom emoji, at most `room` of them; touches
    // nothing of a session's, so that it may run on any thread (`stop` is
    // asked before each file, readCustomEmojiFolder).
    static Result<CustomFolder> readCustomFolder(const QString& folder, int room,
                                                 const std::function<bool()>& stop = {});
    // Takes in what a folder gave; the codes of it taken already (a name
    // added again keeps its first picture).
    std::vector<std::string> takeCustomEmoji(const CustomFolder& found);
    // Reads `folder` with the room left and takes its emoji in; the failure
    // when it cannot be read (nothing taken).
    Result<AddedCustomFolder> addCustomFolder(const QString& folder);

    // The window's Load event: a cleared grid at 12 columns, one edit.
    void startFresh();

    // Reads the picture of `source` for a mosaic of `need` (standard input
    // copied up to one byte over the limit of picture files, which the
    // reader then refuses); the failure, shown by makeMosaic.
    Result<MosaicPicture> readPicture(const PictureSource& source, const MosaicNeed& need = {});
    // Makes a mosaic of `picture` on the grid at its size, one edit named
    // `label`, with `choices` and `crop` (in the picture's own pixels). A
    // failure to read the picture, or a crop that reaches outside it, is
    // shown with `literal`; a picture over kMaxMosaicPixels with
    // MakeMosaic's; either changes nothing. A damaged picture is told
    // (WarningBox::note) once the mosaic of what could be read stands.
    bool makeMosaic(Result<MosaicPicture> picture, const MosaicChoices& choices, std::optional<Crop> crop,
                    std::string_view label, std::string_view literal);
    // Whether a picture read for a mosaic is within kMaxMosaicPixels; one
    // over it is shown with MakeMosaic's literal. The window's preview asks
    // it before showing a picture, as makeMosaic does before making one.
    bool fitsMosaic(const MosaicPicture& read);
    bool makeMosaic(const PictureSource& source, const MosaicChoices& choices, std::optional<Crop> crop,
                    std::string_view label, std::string_view literal)
    {
        return makeMosaic(readPicture(source, {m_editor.gridSize(), crop}), choices, crop, label, literal);
    }

    // The composition as a chat shows it (render.h), at `scale`, on
    // `background`.
    QImage picture(int scale, const QColor& background) const;
    // The same as the bytes of a picture file of `format` (render.h,
    // pictureFormatFor), scaled as it is encoded; memory that runs short is
    // shown with SavePicture's literal (nullopt).
    std::optional<QByteArray> pictureBytes(int scale, const QColor& background, const QByteArray& format = "png");
    // Writes the picture of the composition to `to` (SavePicture) in the
    // format its name asks for (PNG for a name without an ending); a name
    // whose ending is no format Qt writes is refused, and nothing written.
    bool savePicture(const OutputTarget& to, int scale, const QColor& background);

    // Loads the grid file `from`; standard input is copied up to one byte
    // over the grid files' limit, which the reader then refuses.
    bool LoadFile(const FileSource& from);
    // Loads the past grid at `path` that `kept` offers (session/kept_grids.h)
    // as LoadFile() loads a file; one that cannot be loaded is set aside, offered
    // no more, unless memory ran short.
    bool restoreKept(KeptGridFiles& kept, const std::string& path);
    // Saves the grid to `to` as `type`.
    bool SaveFile(const OutputTarget& to, GridFileType type = GridFileType::Brennick);
    // The text of the grid as `choices` ask; a part past the last is shown
    // as the failure of Print.
    std::optional<Printed> print(const PrintChoices& choices);
    // The grid written for `target` with `choices`, cut into its messages
    // (Copy for, and --print for a chat). A code whose picture moves (an
    // animated custom emoji) is written as the chat writes moving ones.
    ChatParts copyFor(ChatTarget target, const ChatChoices& choices = {}) const;

    // Writes `bytes` to `to`; a failure is shown with `literal`.
    bool write(const OutputTarget& to, std::string_view bytes, std::string_view literal);

private:
    // How many more custom emoji may be taken in.
    int customEmojiRoom() const;
    // Shows the failure `status` holds, if any, with `literal`; whether the work was done.
    bool done(const Status& status, std::string_view literal);

    Palette m_palette;
    WarningBox* m_warnings;
    std::optional<EmojiPictures> m_emojiPictures; // for cells whose code is an emoji
    CustomEmojiPictures m_custom; // in front of the emoji pictures
    Editor m_editor;
    std::optional<History> m_history;
    std::optional<MosaicMaker> m_mosaics;
};

// The part of a warning that names the work when the output text of --print
// cannot be written, or asks for a part there is not.
inline constexpr std::string_view kPrintLiteral = ":Error in Print.  Error Message: ";

} // namespace tavolin
