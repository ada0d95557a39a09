#include "cli/batch.h"

#include "base/failure.h"
#include "editor/pixel_font.h"
#include "files/file_service.h"
#include "gridfile/grid_format.h"
#include "picture/custom_emoji.h"
#include "picture/pictures.h"
#include "session/session.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <optional>
#include <unistd.h>

namespace tavolin::cli {

namespace {

// Writes a line of the command's own to a standard stream; a stream that
// takes nothing leaves nothing else to tell.
bool writeText(int fd, std::string_view text)
{
    return !failed(writeToDescriptor(fd, text));
}

// The warning box of the batch commands: its text, one line, on standard
// error. Remembers that it spoke, for the exit status.
class StandardErrorWarnings : public WarningBox {
public:
    using WarningBox::show;
    void show(int number, std::string_view literal, std::string_view description) override
    {
        writeText(STDERR_FILENO, warningText(number, literal, description) + "\n");
        m_shown = true;
    }
    bool shown() const { return m_shown; }
    void inform(std::string_view text) override { writeText(STDERR_FILENO, "tavolin: " + std::string(text) + "\n"); }
    void problem(std::string_view text) override
    {
        writeText(STDERR_FILENO, "tavolin: " + std::string(text) + "\n");
        m_shown = true;
    }
    // A line of the same form that tells of something the command got past
    // (its output is still written, and the status stays 0).
    void note(const Failure& failure, std::string_view literal) override
    {
        writeText(STDERR_FILENO, warningText(failure.number, literal, failure.description) + "\n");
    }

private:
    bool m_shown = false;
};

// Qt's own notes (a missing runtime folder and the like) are no part of a
// batch command's output; only its failures go to standard error.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        writeText(STDERR_FILENO, message.toStdString() + "\n");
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

// What a command draws with.
enum class DrawsWith {
    None,     // codes only: no pictures, no Qt application
    Pictures, // the palette's pictures
    Text,     // pictures and text
};

// The session of one batch command, with the grid as the window's Load event
// leaves it: the palette's pictures on an application that never asks for a
// display (unless DrawsWith::None). When the pictures cannot be decoded,
// there is no session but the failure (`opened`), which Main reports.
class BatchSession {
public:
    BatchSession(WarningBox& warnings, DrawsWith drawing)
    {
        if (drawing == DrawsWith::None) {
            m_session.emplace(Palette(), warnings, Session::Drawing::CodesOnly);
        } else {
            m_app.emplace(drawing == DrawsWith::Text ? "offscreen" : "minimal");
            Result<Palette> palette = loadPalette();
            if (failed(palette)) {
                m_opened = failureOf(palette);
                return;
            }
            m_session.emplace(std::get<Palette>(std::move(palette)), warnings);
        }
        m_session->startFresh();
    }
    const Status& opened() const { return m_opened; }
    Session* operator->() { return &*m_session; }

private:
    std::optional<HeadlessApplication> m_app; // outlives the pictures
    std::optional<Session> m_session;
    Status m_opened = Done{};
};

// "-" is standard input; any other name a file, by its bytes.
FileSource sourceOf(const std::string& name)
{
    return name == "-" ? FileSource::input() : FileSource::file(name);
}

// Takes the custom emoji of --palette FOLDER into the session, noting on
// standard error what was skipped; false when the folder cannot be read
// (shown as AddCustomEmoji's failure).
bool addCustomFolder(BatchSession& session, const std::string& name, WarningBox& warnings)
{
    // A folder named by bytes that are no UTF-8 reaches Qt as its local encoding.
    const Result<AddedCustomFolder> added =
        session->addCustomFolder(QFile::decodeName(QByteArray::fromStdString(name)));
    if (failed(added)) {
        warnings.show(failureOf(added), kAddCustomEmojiLiteral);
        return false;
    }
    if (const std::string& told = std::get<AddedCustomFolder>(added).told; !told.empty())
        writeText(STDERR_FILENO, "tavolin: " + told + "\n");
    return true;
}

// The mosaic's choices as the command line gives them.
MosaicChoices mosaicChoicesOf(const CommandLine& line)
{
    MosaicChoices c;
    c.everyEmoji = line.everyEmoji;
    c.customEmoji = !line.customFolder.empty();
    c.smooth = line.diffuse;
    c.preferSolid = line.mosaic.solid != 0;
    c.without = line.mosaic.without;
    c.brightness = line.mosaic.brightness;
    c.contrast = line.mosaic.contrast;
    c.background = line.chatBackground;
    return c;
}

// Refuses, on standard error, an output that is one of the command's own
// inputs, whatever either is called (standard input and output included):
// writing it would replace what is read, so nothing is written at all. A
// stream the process was started with is an input only when "-" names it.
bool outputIsAnInput(const CommandLine& line)
{
    const std::optional<FileIdentity> output =
        line.output == "-" ? standardStreamIdentity(STDOUT_FILENO) : regularFileIdentity(line.output);
    if (!output)
        return false; // nothing there yet, or a pipe or device, which nothing replaces
    const std::string outputName = line.output == "-" ? "standard output" : "the output " + line.output;
    const auto refuse = [&](const std::string& input) {
        writeText(STDERR_FILENO, "tavolin: " + outputName + " is the same file as " + input +
                                     "; nothing was written. Name another file with -o.\n");
        return true;
    };
    const std::optional<FileIdentity> input =
        line.input == "-" ? standardStreamIdentity(STDIN_FILENO) : regularFileIdentity(line.input);
    if (input == output)
        return refuse(line.input == "-" ? "standard input" : "the input " + line.input);
    if (!line.customFolder.empty()) {
        const QDir folder(QFile::decodeName(QByteArray::fromStdString(line.customFolder)));
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            const std::string path = QFile::encodeName(folder.filePath(name)).toStdString();
            if (regularFileIdentity(path) == output)
                return refuse("the custom emoji " + path);
        }
    }
    return false;
}

// Whether the session of a command stands; its failure shown, as Main's, when not.
bool opened(const BatchSession& session, WarningBox& warnings)
{
    if (failed(session.opened()))
        warnings.show(failureOf(session.opened()), literals::kMain);
    return !failed(session.opened());
}

// The grid saved to -o, as --keep-blanks asks; a cell that would load back
// as a size line is told with the option that keeps it.
void saveGrid(BatchSession& session, const CommandLine& line, StandardErrorWarnings& warnings)
{
    const GridFileType type = line.keepBlanks ? GridFileType::BlanksKept : GridFileType::Brennick;
    const GridState& grid = session->editor().state();
    if (const std::optional<int> cell = sizeLineCell(grid, type)) {
        warnings.show(sizeLineFailure(grid, *cell, "give --keep-blanks"), literals::kSaveFile);
        return;
    }
    session->SaveFile(OutputTarget::fromCommandLine(line.output), type);
}

// Each command writes its output only when nothing was reported on the way
// (a failed text rebuild too).
void mosaic(const CommandLine& line, StandardErrorWarnings& warnings)
{
    // Emoji pictures come from the sheets and swatches compiled in: no font is needed.
    BatchSession session(warnings, DrawsWith::Pictures);
    if (!opened(session, warnings))
        return;
    session->editor().setGridSize(line.size, "grid size");
    // Only the codes are written: the cells need no pictures of emoji (which
    // would unpack the sheets that hold them).
    session->editor().setCodePictures(nullptr);
    Result<MosaicPicture> picture = session->readPicture(sourceOf(line.input), {line.size, line.mosaic.crop});
    if (!failed(picture) && !line.customFolder.empty() && !addCustomFolder(session, line.customFolder, warnings))
        return;
    if (session->makeMosaic(std::move(picture), mosaicChoicesOf(line), line.mosaic.crop, "mosaic",
                            literals::kMakeMosaic) &&
        !warnings.shown())
        saveGrid(session, line, warnings);
}

void render(const CommandLine& line, StandardErrorWarnings& warnings)
{
    // Typed codes without a picture are drawn as text.
    BatchSession session(warnings, DrawsWith::Text);
    if (!opened(session, warnings))
        return;
    // With --palette FOLDER, a cell whose code is one of its custom emoji
    // shows that picture, as in the window where the folder is registered.
    if (!line.customFolder.empty() && !addCustomFolder(session, line.customFolder, warnings))
        return;
    if (session->LoadFile(sourceOf(line.input)) && !warnings.shown())
        session->savePicture(OutputTarget::fromCommandLine(line.output), line.scale, QColor::fromRgb(line.chatBackground));
}

void print(const CommandLine& line, StandardErrorWarnings& warnings)
{
    BatchSession session(warnings, DrawsWith::None);
    if (!session->LoadFile(sourceOf(line.input)) || warnings.shown())
        return;
    const std::optional<Printed> printed = session->print({line.emoji, line.target, line.part, line.background});
    if (!printed)
        return;
    for (const std::string& note : printed->notes)
        writeText(STDERR_FILENO, "tavolin: " + note + "\n");
    if (!warnings.shown())
        session->write(OutputTarget::fromCommandLine(line.output), printed->text, kPrintLiteral);
}

// The text drawn on a fresh grid of the size chosen, its middle at the
// grid's (from the top left when it is larger), and saved.
void text(const CommandLine& line, StandardErrorWarnings& warnings)
{
    BatchSession session(warnings, DrawsWith::None);
    const PixelFont* font = builtInFont(line.font);
    if (!font)
        return; // the command line names only fonts that are built in
    const TextPicture picture = drawText(*font, line.text);
    Editor& editor = session->editor();
    {
        Editor::Edit edit(editor, "text");
        editor.setGridSize(line.size);
        editor.setCurrentCode(line.foreground);
        const int left = std::max(0, (line.size.columns - picture.columns) / 2);
        const int top = std::max(0, (line.size.rows - picture.rows) / 2);
        paintText(editor, picture, top * line.size.columns + left,
                  line.background.empty() ? std::nullopt : std::optional<std::string>(line.background));
    }
    if (!warnings.shown())
        saveGrid(session, line, warnings);
}

} // namespace

int runCommand(const CommandLine& line)
{
    switch (line.command) {
    case Command::Help:
        return writeText(STDOUT_FILENO, helpText()) ? 0 : 1;
    case Command::Version:
        return writeText(STDOUT_FILENO, versionText()) ? 0 : 1;
    case Command::UsageError:
        writeText(STDERR_FILENO, "tavolin: " + line.error + "\n" + usageText());
        return 2;
    case Command::Window:
        return 2; // the caller starts the window
    case Command::Mosaic:
    case Command::Render:
    case Command::Print:
    case Command::Text:
        break;
    }
    if (outputIsAnInput(line))
        return 1;
    qInstallMessageHandler(quietMessages);
    StandardErrorWarnings warnings;
    const Status ran = commandBoundary([&]() -> Status {
        line.command == Command::Mosaic   ? mosaic(line, warnings)
        : line.command == Command::Render ? render(line, warnings)
        : line.command == Command::Text   ? text(line, warnings)
                                          : print(line, warnings);
        return Done{};
    });
    if (failed(ran)) {
        const std::string_view literal = line.command == Command::Mosaic   ? literals::kMakeMosaic
                                         : line.command == Command::Render ? literals::kSavePicture
                                         : line.command == Command::Text   ? literals::kSaveFile
                                                                           : kPrintLiteral;
        warnings.show(failureOf(ran), literal);
    }
    return warnings.shown() ? 1 : 0;
}

} // namespace tavolin::cli
