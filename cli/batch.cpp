#include "cli/batch.h"

#include "base/failure.h"
#include "chat/targets.h"
#include "editor/editor.h"
#include "editor/utf8.h"
#include "editor/paste.h"
#include "gridfile/grid_format.h"
#include "gridfile/gridfile.h"
#include "files/file_service.h"
#include "picture/mosaic_maker.h"
#include "picture/picture_reading.h"
#include "picture/render.h"
#include "picture/custom_emoji.h"
#include "picture/emoji_pictures.h"
#include "picture/pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <unistd.h>

namespace tavolin::cli {

namespace {

// The part of a warning that names the work when the output text of --print
// cannot be written.
constexpr std::string_view kPrintLiteral = ":Error in Print.  Error Message: ";

// Writes all of `bytes` to a descriptor; false with errno set when it cannot.
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The warning box of the batch commands: its text, one line, on standard
// error. Remembers that it spoke, for the exit status.
class StandardErrorWarnings : public WarningBox {
public:
    using WarningBox::show;
    void show(int number, std::string_view literal, std::string_view description) override
    {
        writeAll(STDERR_FILENO, warningText(number, literal, description) + "\n");
        m_shown = true;
    }
    bool shown() const { return m_shown; }
    // A line of the same form that tells of something the command got past
    // (its output is still written, and the status stays 0).
    void note(const Failure& failure, std::string_view literal)
    {
        writeAll(STDERR_FILENO, warningText(failure.number, literal, failure.description) + "\n");
    }

private:
    bool m_shown = false;
};

// Qt's own notes (a missing runtime folder and the like) are no part of a
// batch command's output; only its failures go to standard error.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        writeAll(STDERR_FILENO, message.toStdString() + "\n");
}

// Pictures need a QGuiApplication; this one draws into memory only and never
// asks for a display. "offscreen" has fonts, for text; "minimal" has none
// and starts sooner.
class HeadlessApplication {
public:
    explicit HeadlessApplication(std::string platform) : m_platform(std::move(platform)), m_app(m_argc, m_argv) {}

private:
    std::string m_name = "tavolin";
    std::string m_platformOption = "-platform";
    std::string m_platform;
    char* m_argv[4] = {m_name.data(), m_platformOption.data(), m_platform.data(), nullptr};
    int m_argc = 3;
    QGuiApplication m_app;
};

// Standard input copied into a temporary file that has no name from the
// start (so nothing of it stays, however the command ends), read through its
// descriptor's name as any named file is. At most `limit` bytes are copied:
// enough for the reader to see that a larger input is too large.
Status spoolStandardInput(int& spool, qint64 limit)
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    spool = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (spool < 0) {
        // A file system without unnamed files: a name, taken away at once.
        QByteArray name = folder + "/tavolin-stdin-XXXXXX";
        spool = ::mkostemp(name.data(), O_CLOEXEC);
        if (spool < 0)
            return Failure::of(errorNumberForErrno(errno, true));
        if (::unlink(name.constData()) != 0)
            return Failure::of(errorNumberForErrno(errno, true));
    }
    char buffer[65536];
    qint64 copied = 0;
    while (copied < limit) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, size_t(std::min<qint64>(sizeof buffer, limit - copied)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Failure::of(errorNumberForErrno(errno, false));
        if (n == 0)
            break;
        if (const Status written = writeToDescriptor(spool, std::string_view(buffer, size_t(n))); failed(written))
            return written;
        copied += n;
    }
    return Done{};
}

// The last suffix of a file name (".jpg"), when it is plain text; Qt's
// readers take it as a hint of the format.
std::string suffixOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos || !isValidUtf8(name.substr(dot)))
        return {};
    return name.substr(dot);
}

// A file to read under a name Qt's and the grid-file functions take:
// standard input ("-") through a temporary copy; a name that is not UTF-8,
// which a QString cannot carry, through a symbolic link to it with a UTF-8
// name (`qtOnly`), so the reader meets exactly what the name gives, missing
// file and all; any other name as it is.
class InputFile {
public:
    // Returns the failure when the stand-in cannot be made.
    Status open(const std::string& name, qint64 limit, bool qtOnly)
    {
        m_bytePath = name;
        if (name == "-") {
            if (Status spooled = spoolStandardInput(m_spool, limit); failed(spooled))
                return spooled;
            m_bytePath = "/proc/self/fd/" + std::to_string(m_spool);
        } else if (qtOnly && !isValidUtf8(name)) {
            std::string target = name;
            if (target.front() != '/') {
                char folder[PATH_MAX];
                if (!::getcwd(folder, sizeof folder))
                    return Failure::of(errorNumberForErrno(errno, false));
                target = std::string(folder) + "/" + name;
            }
            m_links.emplace(QDir::tempPath() + QStringLiteral("/tavolin-name-XXXXXX"));
            if (!m_links->isValid())
                return Failure::of(errorNumberForErrno(errno, true));
            m_bytePath = QFile::encodeName(m_links->path()).toStdString() + "/file" + suffixOf(name);
            if (::symlink(target.c_str(), m_bytePath.c_str()) != 0)
                return Failure::of(errorNumberForErrno(errno, true));
        }
        return Done{};
    }
    // The name for the grid-file functions, as bytes.
    const std::string& bytePath() const { return m_bytePath; }
    // The name for Qt's functions (only valid with `qtOnly`).
    QString path() const { return QString::fromStdString(m_bytePath); }

    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile()
    {
        if (m_spool >= 0)
            ::close(m_spool);
    }

private:
    int m_spool = -1; // standard input's copy, when the input is "-"
    std::optional<QTemporaryDir> m_links; // removed with the link in it, never the file
    std::string m_bytePath;
};

// Loads a grid file as the window's Load command does.
bool loadGrid(Editor& editor, const std::string& name, WarningBox& warnings)
{
    InputFile file;
    // One byte over the reader's limit, so that it refuses a larger input.
    if (const Status opened = file.open(name, qint64(kMaxGridFileBytes) + 1, false); failed(opened)) {
        warnings.show(failureOf(opened), literals::kLoadFile);
        return false;
    }
    return LoadFile(editor, file.bytePath(), warnings);
}

// What a command draws with.
enum class DrawsWith {
    None,     // codes only: no pictures, no Qt application
    Pictures, // the palette's pictures
    Text,     // pictures and text
};

// The window's model without the window: the palette (with its pictures on
// an application that never asks for a display, unless DrawsWith::None) and a
// grid as the window's Load event leaves it, cleared at 12 columns. When the
// pictures cannot be decoded, the failure is reported and there is no editor.
class WindowModel {
public:
    WindowModel(WarningBox& warnings, DrawsWith drawing)
    {
        if (drawing != DrawsWith::None) {
            m_app.emplace(drawing == DrawsWith::Text ? "offscreen" : "minimal");
            auto palette = loadPalette();
            if (const Failure* f = std::get_if<Failure>(&palette)) {
                warnings.show(*f, literals::kMain);
                return;
            }
            m_palette.emplace(std::get<Palette>(std::move(palette)));
            m_emojiPictures.emplace();
        } else {
            m_palette.emplace();
        }
        m_editor.emplace(*m_palette, warnings);
        if (m_emojiPictures)
            m_editor->setCodePictures(&*m_emojiPictures);
        Editor::Edit event(*m_editor, "load event");
        m_editor->clearAll();
        m_editor->SetGridSize(0);
    }
    Editor* editor() { return m_editor ? &*m_editor : nullptr; }
    const Palette& palette() const { return *m_palette; }
    const EmojiPictures* emojiPictures() const { return m_emojiPictures ? &*m_emojiPictures : nullptr; }

private:
    std::optional<HeadlessApplication> m_app; // outlives the pictures
    std::optional<Palette> m_palette;
    std::optional<EmojiPictures> m_emojiPictures; // for cells whose code is an emoji
    std::optional<Editor> m_editor;
};

// What a command makes, to be written once it is whole; nullopt after a
// failure (already reported).
using CommandOutput = std::optional<std::string>;

// A crop in a picture's pixels as the image read of it takes it (a large
// JPEG is read smaller); the failure when it lies outside the picture.
Status cropIn(std::optional<Crop>& crop, const MosaicPicture& read)
{
    if (!crop)
        return Done{};
    const int width = read.image.width() * read.reduced, height = read.image.height() * read.reduced;
    if (crop->x >= width || crop->y >= height)
        return Failure{kErrInvalidProcedureCall, "Invalid procedure call or argument: the crop lies outside the "
                                                 "picture, which is " +
                                                     std::to_string(width) + " by " + std::to_string(height) +
                                                     " pixels"};
    const int k = read.reduced;
    *crop = Crop{crop->x / k, crop->y / k, std::max(1, crop->width / k), std::max(1, crop->height / k)};
    return Done{};
}

// Reads the custom emoji of --palette FOLDER into `custom`; what was skipped
// is noted on standard error, a folder that cannot be read reported (false).
bool readCustomFolder(const std::string& name, CustomEmojiPictures& custom, WarningBox& warnings)
{
    // A folder named by bytes that are no UTF-8 reaches Qt as its local encoding.
    const QString folder = QFile::decodeName(QByteArray::fromStdString(name));
    Result<CustomFolder> read = readCustomEmojiFolder(folder);
    if (failed(read)) {
        warnings.show(failureOf(read), kAddCustomEmojiLiteral);
        return false;
    }
    if (const std::string told = describeCustomFolder(std::get<CustomFolder>(read), folder); !told.empty())
        writeAll(STDERR_FILENO, "tavolin: " + told + "\n");
    custom.add(std::get<CustomFolder>(read).emoji);
    return true;
}

CommandOutput mosaic(const CommandLine& line, StandardErrorWarnings& warnings)
{
    // Emoji pictures come from the sheets and swatches compiled in: no font is needed.
    WindowModel model(warnings, DrawsWith::Pictures);
    Editor* editor = model.editor();
    if (!editor)
        return std::nullopt;
    if (line.columns == 15)
        editor->SetGridSize(1);
    // Only the codes are written: the cells need no pictures of emoji (which
    // would unpack the sheets that hold them).
    editor->setCodePictures(nullptr);
    InputFile file;
    // Standard input is copied only up to one byte over the limit of picture
    // files, which the mosaic's reader then refuses.
    if (const Status opened = file.open(line.input, kMaxPictureBytes + 1, true); failed(opened)) {
        warnings.show(failureOf(opened), literals::kMakeMosaic);
        return std::nullopt;
    }
    Result<MosaicPicture> picture = readMosaicImage(file.path());
    if (failed(picture)) {
        warnings.show(failureOf(picture), literals::kMakeMosaic);
        return std::nullopt;
    }
    MosaicMaker maker(model.palette(), model.emojiPictures());
    maker.setEveryEmoji(line.everyEmoji);
    maker.setBackground(line.chatBackground);
    CustomEmojiPictures custom;
    if (!line.customFolder.empty()) {
        if (!readCustomFolder(line.customFolder, custom, warnings))
            return std::nullopt;
        maker.setCustomEmoji(&custom);
    }
    MosaicPicture& read = std::get<MosaicPicture>(picture);
    MosaicOptions options = line.mosaic;
    options.diffuse = line.diffuse;
    if (const Status crop = cropIn(options.crop, read); failed(crop)) {
        warnings.show(failureOf(crop), literals::kMakeMosaic);
        return std::nullopt;
    }
    if (const Status made = maker.makeOn(*editor, read.image, options, "mosaic"); failed(made)) {
        warnings.show(failureOf(made), literals::kMakeMosaic);
        return std::nullopt;
    }
    if (read.damaged)
        warnings.note(damagedPicture(), literals::kMakeMosaic);
    return writeGridFile(editor->state());
}

CommandOutput render(const CommandLine& line, WarningBox& warnings)
{
    // Typed codes without a picture are drawn as text.
    WindowModel model(warnings, DrawsWith::Text);
    Editor* editor = model.editor();
    if (!editor)
        return std::nullopt;
    // With --palette FOLDER, a cell whose code is one of its custom emoji
    // shows that picture, as in the window where the folder is registered.
    CustomEmojiPictures custom(model.emojiPictures());
    if (!line.customFolder.empty()) {
        if (!readCustomFolder(line.customFolder, custom, warnings))
            return std::nullopt;
        editor->setCodePictures(&custom);
    }
    if (!loadGrid(*editor, line.input, warnings))
        return std::nullopt;
    const QByteArray png = pngBytes(renderComposition(*editor, line.scale, QColor::fromRgb(line.chatBackground)));
    if (png.isEmpty()) {
        warnings.show(Failure::of(kErrOutOfMemory), literals::kSavePicture);
        return std::nullopt;
    }
    return png.toStdString();
}

// The text for a chat: every part, one empty line between them, or only
// part `line.part`. Standard error tells how many parts there are, and of a
// row too long for one message.
CommandOutput printForChat(const CommandLine& line, const Editor& editor, const Palette& palette,
                  StandardErrorWarnings& warnings)
{
    const ChatTarget target = *chatTargetNamed(line.target);
    const std::string title(chatTargetInfo(target).title);
    const ChatParts parts = writeForChat(editor.cells(), editor.SizeMode(), target, palette,
                                         line.background.empty() ? kWhiteBackground : line.background);
    const size_t count = parts.parts.size();
    if (line.part > 0 && size_t(line.part) > count) {
        warnings.show(kErrSubscriptOutOfRange, kPrintLiteral,
                      "The text for " + title + " has " + (count == 1 ? "1 part" : std::to_string(count) + " parts") +
                          "; there is no part " + std::to_string(line.part));
        return std::nullopt;
    }
    if (parts.rowTooLong >= 0)
        writeAll(STDERR_FILENO, "tavolin: row " + std::to_string(parts.rowTooLong + 1) + " is too long for one " +
                                    title + " message (" + groupedNumber(parts.rowTooLongCount) + " of " +
                                    groupedNumber(chatTargetInfo(target).limit) + "); it is a part of its own, uncut.\n");
    if (line.part > 0)
        return parts.parts[size_t(line.part) - 1];
    if (count > 1)
        writeAll(STDERR_FILENO, "tavolin: the text for " + title + " needs " + std::to_string(count) +
                                    " messages; they are printed in order, one empty line between them.\n");
    std::string text;
    for (size_t p = 0; p < count; ++p)
        text += (p == 0 ? "" : "\n") + parts.parts[p];
    return text;
}

CommandOutput print(const CommandLine& line, StandardErrorWarnings& warnings)
{
    WindowModel model(warnings, DrawsWith::None);
    Editor& editor = *model.editor();
    if (!loadGrid(editor, line.input, warnings))
        return std::nullopt;
    if (!line.target.empty())
        return printForChat(line, editor, model.palette(), warnings);
    return line.emoji ? toEmojiText(editor.outputText(), model.palette()) : editor.outputText();
}

// Writes the output to standard output ("-"), through the stream a name such
// as /dev/stdout stands for, directly into a pipe or a device, or over a
// regular file atomically. A failure is reported with `literal`.
void writeOutput(const std::string& name, std::string_view bytes, std::string_view literal, WarningBox& warnings)
{
    const Status status = name == "-" ? writeToDescriptor(STDOUT_FILENO, bytes) : writeOutputFile(name, bytes);
    if (failed(status))
        warnings.show(failureOf(status), literal);
}

} // namespace

int runCommand(const CommandLine& line)
{
    switch (line.command) {
    case Command::Help:
        return writeAll(STDOUT_FILENO, helpText()) ? 0 : 1;
    case Command::Version:
        return writeAll(STDOUT_FILENO, versionText()) ? 0 : 1;
    case Command::UsageError:
        writeAll(STDERR_FILENO, "tavolin: " + line.error + "\n" + usageText());
        return 2;
    case Command::Window:
        return 2; // the caller starts the window
    case Command::Mosaic:
    case Command::Render:
    case Command::Print:
        break;
    }
    qInstallMessageHandler(quietMessages);
    StandardErrorWarnings warnings;
    const Status ran = commandBoundary([&]() -> Status {
        const CommandOutput made = line.command == Command::Mosaic   ? mosaic(line, warnings)
                          : line.command == Command::Render ? render(line, warnings)
                                                            : print(line, warnings);
        // Anything reported on the way (a failed text rebuild too) means
        // nothing is written.
        if (made && !warnings.shown()) {
            const std::string_view literal = line.command == Command::Mosaic   ? literals::kSaveFile
                                             : line.command == Command::Render ? literals::kSavePicture
                                                                               : kPrintLiteral;
            writeOutput(line.output, *made, literal, warnings);
        }
        return Done{};
    });
    if (failed(ran)) {
        const std::string_view literal = line.command == Command::Mosaic   ? literals::kMakeMosaic
                                         : line.command == Command::Render ? literals::kSavePicture
                                                                           : kPrintLiteral;
        warnings.show(failureOf(ran), literal);
    }
    return warnings.shown() ? 1 : 0;
}

} // namespace tavolin::cli
