#pragma once

// What the batch commands share, in the program and in its window's library.

#include "cli/command_line.h"
#include "editor/failure.h"
#include "editor/grid.h"

#include <QTemporaryDir>
#include <QTemporaryFile>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavolin::cli {

// Writes all of `bytes` to a descriptor; false with errno set when it cannot.
bool writeAll(int fd, std::string_view bytes);

// A file to read under a name Qt's and the grid-file functions take:
// standard input ("-") through a temporary copy of at most `limit` bytes; a
// name that is not UTF-8, which a QString cannot carry, through a symbolic
// link to it with a UTF-8 name (`forQt`), so that the reader meets exactly
// what the name gives, a missing file and all; any other name as it is.
class InputFile {
public:
    // Returns the failure when the stand-in cannot be made.
    std::optional<Failure> open(const std::string& name, qint64 limit, bool forQt);
    // The name for the grid-file functions, as bytes.
    const std::string& bytePath() const { return m_bytePath; }
    // The name for Qt's functions (only after opening `forQt`).
    QString path() const { return QString::fromStdString(m_bytePath); }

private:
    QTemporaryFile m_spool;
    std::optional<QTemporaryDir> m_links; // removed with the link in it, never the file
    std::string m_bytePath;
};

// A cleared grid at 12 columns, as the window's Load event leaves it.
void startGrid(Editor& editor);

// Loads a grid file ("-": standard input) as the window's Load command does;
// a failure is shown in `warnings`.
bool loadGrid(Editor& editor, const std::string& name, WarningBox& warnings);

// What a command makes, to be written once it is whole; nullopt after a
// failure (already reported).
using Made = std::optional<std::string>;

// Runs a batch command: `work` makes the output, reporting any failure in the
// warnings it is given (their text goes to standard error); when nothing was
// reported the output is written to the command's -o (a failure then
// reported with `writeLiteral`). Returns the exit status: 0, or 1 after a
// failure, when nothing was written.
int runBatch(const CommandLine& line, const std::function<Made(WarningBox&)>& work, std::string_view writeLiteral);

} // namespace tavolin::cli
