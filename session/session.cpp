/*
 * Ties the editor, the mosaic maker, the custom emoji and the files together behind one object.
 * Input arrives as a named file, standard input, bytes or an image, and is loaded into the editor
 * or made into a mosaic on it; output leaves as a picture, a grid file or text for a chat. Work
 * that can fail passes a Status or Result up to the method that was called, which shows the
 * warning and returns false or nothing. The mosaic maker is built on first use and set up anew for
 * each mosaic.
 */
#include "session/session.h"

#include "chat/parts_wording.h"
#include "editor/paste.h"
#include "files/file_service.h"
#include "gridfile/grid_format.h"
#include "gridfile/gridfile.h"
#include "mosaic/limits.h"
#include "picture/render.h"
#include "session/kept_grids.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <unistd.h>

namespace tavolin {

namespace {

// A file to read by its name as bytes: a named file as it is, standard input
// through a copy of at most `limit` bytes (in the temporary folder), read by
// its descriptor's name.
class OpenedSource {
public:
    // The failure when standard input cannot be copied.
    Status open(const FileSource& source, qint64 limit)
    {
        // Holds for a named file; for standard input it is replaced below, once the copy exists.
        m_path = source.path;
        if (!source.standardInput)
            return Done{};
        Result<int> copy = copyStandardInput(QFile::encodeName(QDir::tempPath()).toStdString(), limit);
        if (failed(copy))
            return failureOf(copy);
        m_copy = std::get<int>(copy);
        // Lets readers that want a path read the copy. The name works only while the descriptor is
        // open, so this object must outlive every use of path().
        m_path = "/proc/self/fd/" + std::to_string(m_copy);
        return Done{};
    }
    const std::string& path() const { return m_path; }

    OpenedSource() = default;
    OpenedSource(const OpenedSource&) = delete;
    OpenedSource& operator=(const OpenedSource&) = delete;
    ~OpenedSource()
    {
        // Still -1 for a named file, or when the copy failed: there is nothing to close then.
        if (m_copy >= 0)
            closeFile(m_copy);
    }

private:
    int m_copy = -1; // standard input's copy
    std::string m_path;
};

// Loads the grid file `from` into `editor`; standard input is copied up to
// one byte over the grid files' limit, which the reader then refuses.
Status loadInto(Editor& editor, const FileSource& from)
{
    OpenedSource file;
    if (const Status opened = file.open(from, qint64(kMaxAnyGridFileBytes) + 1); failed(opened))
        return opened;
    return loadGridFile(editor, file.path());
}

} // namespace

// m_custom and the editor keep hold of other members, so those are built from m_palette and
// m_emojiPictures, not from the parameters; `palette` has been moved from by then. Without
// Drawing::Pictures there are no emoji pictures, m_custom gets null, and the editor is given no
// code pictures, which copyFor later relies on.
Session::Session(Palette palette, WarningBox& warnings, Drawing drawing, Undo undo)
    : m_palette(std::move(palette)), m_warnings(&warnings),
      m_emojiPictures(drawing == Drawing::Pictures ? std::make_optional<EmojiPictures>() : std::nullopt),
      m_custom(m_emojiPictures ? &*m_emojiPictures : nullptr), m_editor(m_palette, warnings)
{
    if (undo == Undo::Recorded)
        m_history.emplace(m_editor);
    if (m_emojiPictures)
        m_editor.setCodePictures(&m_custom);
}

Session::~Session() = default;

// Built at the first call, so a session that makes no mosaic never pays for it.
MosaicMaker& Session::mosaics()
{
    if (!m_mosaics)
        m_mosaics.emplace(m_palette, m_emojiPictures ? &*m_emojiPictures : nullptr);
    return *m_mosaics;
}

// The one maker is shared by all mosaics, so every setting is written each time, null for no
// custom emoji included; otherwise the choices of the mosaic before would linger.
MosaicMaker& Session::mosaicsFor(const MosaicChoices& choices)
{
    MosaicMaker& maker = mosaics();
    maker.setEveryEmoji(choices.everyEmoji);
    maker.setCustomEmoji(choices.customEmoji ? &m_custom : nullptr);
    maker.setBackground(choices.background);
    return maker;
}

int Session::customEmojiRoom() const
{
    // Never negative, even if the set were over its limit: the result is handed to the folder
    // reader as a count.
    return std::max(0, kMaxCustomEmoji - int(m_custom.emoji().size()));
}

Result<CustomFolder> Session::readCustomFolder(const QString& folder, int room, const std::function<bool()>& stop)
{
    return readCustomEmojiFolder(folder, room, stop);
}

std::vector<std::string> Session::takeCustomEmoji(const CustomFolder& found)
{
    // Looked up before the add below; afterwards the folder's own codes would be found as well,
    // and each would seem taken.
    std::vector<std::string> taken;
    for (const CustomEmoji& e : found.emoji)
        if (m_custom.customPicture(e.code))
            taken.push_back(e.code);
    m_custom.add(found.emoji);
    return taken;
}

Result<AddedCustomFolder> Session::addCustomFolder(const QString& folder)
{
    Result<CustomFolder> read = readCustomFolder(folder, customEmojiRoom());
    if (failed(read))
        return failureOf(read);
    // The folder is moved in first, since the two calls below work on added.found; the description
    // in turn needs takenBefore filled.
    AddedCustomFolder added{std::get<CustomFolder>(std::move(read)), {}, {}};
    added.takenBefore = takeCustomEmoji(added.found);
    added.told = describeCustomFolder(added.found, folder, added.takenBefore);
    return added;
}

void Session::startFresh()
{
    // One handler: observers are brought up to date once, at its end.
    Editor::Edit loadEvent(m_editor, "load event");
    m_editor.clearAll();
    m_editor.SetGridSize(0);
}

// An image is wrapped as it is and `need` plays no part; bytes and files go through a reader that
// is told the need. What is neither an image nor bytes is taken to be a FileSource.
Result<MosaicPicture> Session::readPicture(const PictureSource& source, const MosaicNeed& need)
{
    if (const QImage* image = std::get_if<QImage>(&source))
        return MosaicPicture{*image};
    if (const QByteArray* bytes = std::get_if<QByteArray>(&source))
        return readMosaicImage(*bytes, need);
    OpenedSource file;
    // One byte over the limit of picture files, so that the reader refuses a larger input.
    if (const Status opened = file.open(std::get<FileSource>(source), kMaxPictureBytes + 1); failed(opened))
        return failureOf(opened);
    return readMosaicFile(file.path(), need);
}

bool Session::fitsMosaic(const MosaicPicture& read)
{
    // Multiplied in 64 bits: 65536 by 65536 is 4294967296, which an int cannot hold.
    if (qint64(read.image.width()) * read.image.height() <= kMaxMosaicPixels)
        return true;
    m_warnings->show(mosaicTooLarge(read.image.size()), literals::kMakeMosaic);
    return false;
}

// Checks run from the reading to the crop to the size, and the editor is handed to the maker only
// after all have passed. Reading and crop failures are shown under the caller's `literal`, a
// picture too large or a failed making under kMakeMosaic.
bool Session::makeMosaic(Result<MosaicPicture> picture, const MosaicChoices& choices, std::optional<Crop> crop,
                         std::string_view label, std::string_view literal)
{
    if (failed(picture)) {
        m_warnings->show(failureOf(picture), literal);
        return false;
    }
    MosaicPicture& read = std::get<MosaicPicture>(picture);
    // A null image that came without a failure ends here with no warning.
    if (read.image.isNull())
        return false;
    MosaicOptions chosen = choices.options();
    // Set here because choices.options() leaves the crop out.
    chosen.crop = crop;
    if (const Status crop = cropInImage(chosen.crop, read); failed(crop)) {
        m_warnings->show(failureOf(crop), literal);
        return false;
    }
    if (!fitsMosaic(read))
        return false;
    if (const Status made = mosaicsFor(choices).makeOn(m_editor, read.image, chosen, label); failed(made)) {
        m_warnings->show(failureOf(made), literals::kMakeMosaic);
        return false;
    }
    // Told once the mosaic stands, so that what shows behind the warning is it.
    if (read.damaged)
        m_warnings->note(damagedPicture(), literal);
    return true;
}

QImage Session::picture(int scale, const QColor& background) const
{
    return renderComposition(m_editor, scale, background);
}

std::optional<QByteArray> Session::pictureBytes(int scale, const QColor& background, const QByteArray& format)
{
    // Rendered at scale 1 and enlarged only while encoding, so a large scale needs no large image
    // in memory. Empty bytes are the encoder's one sign of failure.
    QByteArray bytes = tavolin::pictureBytes(picture(1, background), scale, format);
    if (bytes.isEmpty()) {
        m_warnings->show(Failure::of(kErrOutOfMemory), literals::kSavePicture);
        return std::nullopt;
    }
    return bytes;
}

bool Session::savePicture(const OutputTarget& to, int scale, const QColor& background)
{
    // Settled before anything is drawn, so a name with an unusable ending costs no rendering and
    // leaves the target untouched.
    const std::optional<QByteArray> format = pictureFormatFor(to.path);
    if (!format) {
        // A name without an ending counts as png, so a refused one has a dot to find: "cat.xyz" is
        // reported with ".xyz".
        const size_t dot = to.path.find_last_of('.');
        m_warnings->show({kErrInvalidFileFormat, std::string(errorDescription(kErrInvalidFileFormat)) +
                                                     ": no picture is written as " + to.path.substr(dot) +
                                                     "; name it .png, .jpg or another ending of a picture format"},
                         literals::kSavePicture);
        return false;
    }
    const std::optional<QByteArray> bytes = pictureBytes(scale, background, *format);
    // Without bytes the warning has already been shown, and nothing is written.
    return bytes && write(to, std::string_view(bytes->constData(), size_t(bytes->size())), literals::kSavePicture);
}

bool Session::LoadFile(const FileSource& from)
{
    return done(loadInto(m_editor, from), literals::kLoadFile);
}

// A grid that loads leaves its kept file in place; taking it away is a separate call to
// KeptGridFiles::remove.
bool Session::restoreKept(KeptGridFiles& kept, const std::string& path)
{
    const Status loaded = loadInto(m_editor, FileSource::file(path));
    if (done(loaded, literals::kLoadFile))
        return true;
    // A grid refused once is refused again: it goes aside under a name that
    // says so, kept for the user. Short of memory, it stays on offer.
    if (failureOf(loaded).number != kErrOutOfMemory)
        kept.setAside(path);
    return false;
}

bool Session::SaveFile(const OutputTarget& to, GridFileType type)
{
    if (!to.commandLine)
        return done(saveGridFile(m_editor, to.path, type), literals::kSaveFile);
    // saveGridFile is not used on this path, so the cells are checked here, before the first byte
    // goes out; a grid that cannot be saved leaves the output alone.
    if (const Status status = unsavableCell(m_editor.state(), type); failed(status))
        return done(status, literals::kSaveFile);
    return write(to, writeGridFile(m_editor.state(), type), literals::kSaveFile);
}

// Parts are numbered from 1, and 0 asks for all of them. With three parts, 2 prints parts[1],
// while 4 shows a warning and returns nothing.
std::optional<Printed> Session::print(const PrintChoices& choices)
{
    if (choices.target.empty())
        return Printed{choices.emoji ? toEmojiText(m_editor.outputText(), m_palette) : m_editor.outputText(), {}};
    // For a chat: every part, one empty line between them, or only the part
    // asked for; the notes tell how many parts there are, and of a row too
    // long for one message.
    const ChatTarget target = *chatTargetNamed(choices.target);
    const std::string title(chatTargetInfo(target).title);
    const ChatParts parts = copyFor(target, {choices.background.empty() ? std::string(kWhiteBackground)
                                                                        : choices.background});
    const size_t count = parts.parts.size();
    if (choices.part > 0 && size_t(choices.part) > count) {
        m_warnings->show(kErrSubscriptOutOfRange, kPrintLiteral,
                         "The text for " + title + " has " +
                             (count == 1 ? "1 part" : std::to_string(count) + " parts") + "; there is no part " +
                             std::to_string(choices.part));
        return std::nullopt;
    }
    Printed printed;
    // Added before the choice of a part, so it is told even when a single part is printed; the
    // note on the number of messages goes only with the full text.
    if (!parts.rowsTooLong.empty())
        printed.notes.push_back("for " + title + ", " + describeRowsTooLong(parts, target) +
                                (parts.rowsTooLong.size() == 1 ? "; it is a part of its own, uncut."
                                                               : "; each is a part of its own, uncut."));
    if (choices.part > 0) {
        printed.text = parts.parts[size_t(choices.part) - 1];
        return printed;
    }
    if (count > 1)
        printed.notes.push_back("the text for " + title + " needs " + std::to_string(count) +
                                " messages; they are printed in order, one empty line between them.");
    // The added "\n" makes an empty line where the part before it already ends its last line.
    for (size_t p = 0; p < count; ++p)
        printed.text += (p == 0 ? "" : "\n") + parts.parts[p];
    return printed;
}

ChatParts Session::copyFor(ChatTarget target, const ChatChoices& choices) const
{
    // Without pictures (--print) no code is known to move.
    const CodePictures* pictures = m_editor.codePictures();
    // The lambda keeps a bare pointer to the editor's code pictures, which must live until the
    // text is written.
    return writeForChat(m_editor.cells(), m_editor.gridSize(), target, m_palette, choices.background,
                        pictures ? AnimatedCodes([pictures](std::string_view code) { return pictures->animated(code); })
                                 : AnimatedCodes());
}

// A file named in the program is replaced atomically. On the command line, "-" goes to standard
// output and another path through writeOutputFile.
bool Session::write(const OutputTarget& to, std::string_view bytes, std::string_view literal)
{
    const Status status = !to.commandLine ? writeFileAtomically(to.path, bytes)
                          : to.path == "-" ? writeToDescriptor(STDOUT_FILENO, bytes)
                                           : writeOutputFile(to.path, bytes);
    return done(status, literal);
}

// Shows a failure under `literal` and passes on whether there was none, so callers can return its
// result directly and must not warn again.
bool Session::done(const Status& status, std::string_view literal)
{
    if (failed(status))
        m_warnings->show(failureOf(status), literal);
    return !failed(status);
}

} // namespace tavolin
