#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace tavolin {

// How failures travel, in one rule:
// - The procedures that report their own failures (the session's commands,
//   session/session.h, which the window and the command line both run; the
//   window's own commands; LoadFile and SaveFile; SetText and
//   FillPicsFromTags) show each one once, through the WarningBox, as its
//   number, their own literal and the description, and tell their caller
//   only whether they did their work. Nothing else shows anything.
// - Below them, every step that can fail gives back a Result<T> or a Status
//   holding the Failure that stopped it (the reason too where the caller
//   goes on another way, as the quick JPEG reader's); a step does not report
//   and go on, nor give back a bare "it failed".
// - errno, and the system's own error codes, stay inside the file service
//   (files/), which turns them into failure numbers.
// - Exceptions are only for what no step can give back: memory that runs
//   short, a thread the system cannot start. They stop at the thread helper
//   (base/threads.h), which carries a job's exception back to the thread
//   that started it and runs a job no thread could be started for on that
//   thread, and at the one boundary of each command (commandBoundary below),
//   which ends the command as 7 Out of memory. An edit of the model that an
//   exception ends is undone, so the grid stays as it was.

// Failure numbers, in the run-time numbering users of such tools know.
enum ErrorNumber : int {
    kErrInvalidProcedureCall = 5,
    kErrOutOfMemory = 7,
    kErrSubscriptOutOfRange = 9,
    kErrFileNotFound = 53,
    kErrIoError = 57,
    kErrFileAlreadyExists = 58,
    kErrDiskFull = 61,
    kErrPermissionDenied = 70,
    kErrPathFileAccess = 75,
    kErrPathNotFound = 76,
    kErrInvalidFileFormat = 321,
    kErrInvalidPicture = 481,
};

// The description that belongs to a failure number ("File not found", ...).
std::string_view errorDescription(int number);

// The failure that stopped an abandon-and-report procedure.
struct Failure {
    int number = 0;
    std::string description;

    static Failure of(int number) { return {number, std::string(errorDescription(number))}; }
};

// What a step that can fail gives back: its value, or the failure that
// stopped it. This is the one way failures travel below the procedures that
// show their own warning.
template <class T>
using Result = std::variant<T, Failure>;

// The value of a step that has nothing to give back but its success.
struct Done {};
using Status = Result<Done>;

template <class T>
bool failed(const Result<T>& result)
{
    return std::holds_alternative<Failure>(result);
}

// The failure a failed result holds.
template <class T>
const Failure& failureOf(const Result<T>& result)
{
    return std::get<Failure>(result);
}

// Whether an exception tells that memory, or a thread, ran short: what the
// boundary of a command turns into 7 Out of memory.
inline bool outOfMemory(const std::system_error& e)
{
    return e.code() == std::errc::resource_unavailable_try_again || e.code() == std::errc::not_enough_memory;
}

// The boundary of one command: runs `command`, which gives back a Status.
// Memory that runs short anywhere below it (an allocation that fails, a size
// past what can be allocated, a thread or lock the system cannot give) ends
// the command with 7 Out of memory instead of ending the process. Any other
// exception is a fault of the program and goes on.
template <class Command>
Status commandBoundary(const Command& command)
{
    try {
        return command();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    } catch (const std::system_error& e) {
        if (!outOfMemory(e))
            throw;
    }
    return Failure{kErrOutOfMemory, "Out of memory"};
}

// Each abandon-and-report procedure's own part of the warning text.
namespace literals {
inline constexpr std::string_view kSetText = ":Error in SetText.  Error Message: ";
inline constexpr std::string_view kSaveFile = ":Error in SaveFile.  Error Message: ";
inline constexpr std::string_view kLoadFile = ":Error in LoadFile.  Error Message: ";
inline constexpr std::string_view kFillPicsFromTags = ":Error in FillPicsFromTags.  Error Message: ";
inline constexpr std::string_view kMain = ":Error in Main.  Error Message: ";
inline constexpr std::string_view kSavePicture = ":Error in SavePicture.  Error Message: ";
inline constexpr std::string_view kMakeMosaic = ":Error in MakeMosaic.  Error Message: ";
inline constexpr std::string_view kPaste = ":Error in Paste.  Error Message: ";
} // namespace literals

// The text of a warning: the number in decimal, the literal and the
// description, joined with nothing between them.
std::string warningText(int number, std::string_view literal, std::string_view description);

// The warning-box service. The window supplies a modal box; tests supply a
// recorder. It is the only way code below the window reports to the user.
class WarningBox {
public:
    virtual ~WarningBox() = default;
    // Shows the warning and returns when the user has dismissed it.
    virtual void show(int number, std::string_view literal, std::string_view description) = 0;

    void show(const Failure& failure, std::string_view literal)
    {
        show(failure.number, literal, failure.description);
    }
    // Tells, in the same form, of something the command got past: its work
    // is done all the same (a mosaic of the part of a damaged picture that
    // could be read). The window shows it as any warning.
    virtual void note(const Failure& failure, std::string_view literal) { show(failure, literal); }
    // Tells, in plain words and never in the form of a failure, of work done
    // or done in part ("Added 5 custom emoji. Skipped ...").
    virtual void inform(std::string_view text) = 0;
    // Tells, in plain words and never in the form of a failure, what a newer
    // command could not do: which file, what happened and what to do ("heart.jpg
    // is a picture, not a grid file: use Make from picture").
    virtual void problem(std::string_view text) = 0;
};

} // namespace tavolin
