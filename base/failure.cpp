/*
 * Turns failure numbers into the fixed descriptions that Failure::of copies, and joins a number, a
 * procedure's literal and a description into one warning line.
 */
#include "base/failure.h"

namespace tavolin {

std::string_view errorDescription(int number)
{
    switch (number) {
    case kErrInvalidProcedureCall: return "Invalid procedure call or argument";
    case kErrOutOfMemory: return "Out of memory";
    case kErrSubscriptOutOfRange: return "Subscript out of range";
    case kErrFileNotFound: return "File not found";
    case kErrIoError: return "Device I/O error";
    case kErrFileAlreadyExists: return "File already exists";
    case kErrDiskFull: return "Disk full";
    case kErrPermissionDenied: return "Permission denied";
    case kErrPathFileAccess: return "Path/File access error";
    case kErrPathNotFound: return "Path not found";
    case kErrInvalidFileFormat: return "Invalid file format";
    case kErrInvalidPicture: return "Invalid picture";
    // Any number without a case above, 0 included, gets this general text, so a description is
    // never empty.
    default: return "Application-defined or object-defined error";
    }
}

std::string warningText(int number, std::string_view literal, std::string_view description)
{
    // For example, 53 with kSetText gives "53:Error in SetText.  Error Message: File not found".
    std::string text = std::to_string(number);
    text += literal;
    text += description;
    return text;
}

} // namespace tavolin
