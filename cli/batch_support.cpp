#include "cli/batch_support.h"

#include "gridfile/grid_format.h"
#include "gridfile/gridfile.h"
#include "gridfile/textfile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace tavolin::cli {

namespace {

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

// Standard input copied into a temporary file, read through the same
// functions as any named file. At most `limit` bytes are copied: enough for
// the reader to see that a larger input is too large.
std::optional<Failure> spoolStandardInput(QTemporaryFile& file, qint64 limit)
{
    file.setFileTemplate(QDir::tempPath() + QStringLiteral("/tavolin-stdin-XXXXXX"));
    if (!file.open())
        return Failure::of(errorNumberForErrno(errno, true));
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
        if (file.write(buffer, n) != n)
            return Failure::of(kErrDiskFull);
        copied += n;
    }
    if (!file.flush())
        return Failure::of(kErrDiskFull);
    return std::nullopt;
}

// The last suffix of a file name (".jpg"), when it is plain text; Qt's
// readers take it as a hint of the format.
std::string suffixOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos || !isUtf8(name.substr(dot)))
        return {};
    return name.substr(dot);
}

// Writes the output to standard output ("-") or over the named file
// atomically. A failure is reported with `literal`.
void writeOutput(const std::string& name, std::string_view bytes, std::string_view literal, WarningBox& warnings)
{
    std::optional<Failure> failure;
    if (name == "-") {
        if (!writeAll(STDOUT_FILENO, bytes))
            failure = Failure::of(errorNumberForErrno(errno, false));
    } else {
        failure = writeFileAtomically(name, bytes);
    }
    if (failure)
        warnings.show(*failure, literal);
}

} // namespace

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

std::optional<Failure> InputFile::open(const std::string& name, qint64 limit, bool forQt)
{
    m_bytePath = name;
    if (name == "-") {
        if (auto failure = spoolStandardInput(m_spool, limit))
            return failure;
        m_bytePath = QFile::encodeName(m_spool.fileName()).toStdString();
    } else if (forQt && !isUtf8(name)) {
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
    return std::nullopt;
}

void startGrid(Editor& editor)
{
    Editor::Edit event(editor, "load event");
    editor.clearAll();
    editor.SetGridSize(0);
}

bool loadGrid(Editor& editor, const std::string& name, WarningBox& warnings)
{
    InputFile file;
    // One byte over the reader's limit, so that it refuses a larger input.
    if (auto failure = file.open(name, qint64(kMaxGridFileBytes) + 1, false)) {
        warnings.show(*failure, literals::kLoadFile);
        return false;
    }
    return LoadFile(editor, file.bytePath(), warnings);
}

int runBatch(const CommandLine& line, const std::function<Made(WarningBox&)>& work, std::string_view writeLiteral)
{
    qInstallMessageHandler(quietMessages);
    StandardErrorWarnings warnings;
    const Made made = work(warnings);
    // Anything reported on the way (a failed text rebuild too) means nothing
    // is written.
    if (made && !warnings.shown())
        writeOutput(line.output, *made, writeLiteral, warnings);
    return warnings.shown() ? 1 : 0;
}

} // namespace tavolin::cli
