#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace tavolin {

// Failure numbers, in the run-time numbering users of such tools know.
enum ErrorNumber : int {
    kErrInvalidProcedureCall = 5,
    kErrOutOfMemory = 7,
    kErrSubscriptOutOfRange = 9,
    kErrFileNotFound = 53,
    kErrIoError = 57,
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
};

} // namespace tavolin
