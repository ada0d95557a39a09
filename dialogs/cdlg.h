#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

class QWidget;

namespace tavolin {

// Flag bits of a file dialog request, with their Windows values.
inline constexpr std::uint32_t OFN_READONLY = 0x1;
inline constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x2;
inline constexpr std::uint32_t OFN_HIDEREADONLY = 0x4;
inline constexpr std::uint32_t OFN_NOCHANGEDIR = 0x8;
inline constexpr std::uint32_t OFN_ENABLEHOOK = 0x20;
inline constexpr std::uint32_t OFN_ENABLETEMPLATE = 0x40;
inline constexpr std::uint32_t OFN_ALLOWMULTISELECT = 0x200;
inline constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x1000;

// Characters in each name buffer.
inline constexpr std::size_t kNameBufferChars = 260;

// The owner of a dialog; kNoOwner opens it without one.
using OwnerWindow = QWidget*;
inline constexpr OwnerWindow kNoOwner = nullptr;

// What the dialog layer is asked to show.
struct FileDialogRequest {
    bool save = false;
    std::uint32_t flags = 0;
    std::string filter;     // the file-type list in platform form
    std::int32_t filterIndex = 1;
    std::string initDir;
    std::string title;
    std::string defaultExt;
    OwnerWindow owner = kNoOwner;
    std::string fileBuffer;  // 260 characters: the initial name, then NULs
    std::string titleBuffer; // likewise
};

// What came back from it.
struct FileDialogReply {
    bool confirmed = false;
    std::int32_t extendedError = 0;
    std::string fileBuffer;  // full path, NUL-terminated unless it fills the buffer or more
    std::string titleBuffer; // the file's name without its folder
    std::uint32_t flags = 0;
    std::int32_t filterIndex = 0;
};

// Shows a modal open or save dialog. The real one is Qt's file dialog;
// tests give a scripted one.
class FileDialogBackend {
public:
    virtual ~FileDialogBackend() = default;
    virtual FileDialogReply run(const FileDialogRequest& request) = 0;
};

// Thrown by an operation that cannot even show its dialog (an initial name
// longer than its buffer). The calling command decides what that means.
class DialogError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The notification header a dialog passes with WM_NOTIFY.
struct DialogNotifyHeader {
    std::intptr_t hwndFrom = 0;
    std::uintptr_t idFrom = 0;
    std::int32_t code = 0;
};

// Receives a dialog's events, by name, from DialogHook. Kept because CDLG's
// interface is the design's own (its open and save calls take a hook and a
// sink): the dialogs Qt shows send no window messages, so nothing in the
// program installs one, and only the tests drive the hook's routing.
class DialogEventSink {
public:
    virtual ~DialogEventSink() = default;
    virtual std::optional<long> InitDialog(std::int32_t hDlg) = 0;
    virtual std::optional<long> FileChange(std::int32_t hDlg) = 0;
    virtual std::optional<long> FolderChange(std::int32_t hDlg) = 0;
    virtual std::optional<long> TypeChange(std::int32_t hDlg) = 0;
    virtual bool ConfirmOK() = 0;
    virtual void DialogClose() = 0;
};

// Turns plain arguments into a file dialog request, shows the dialog through
// the backend and hands the chosen file back as plain text. One object serves
// one command. In-and-out arguments are passed by pointer (nullptr: omitted,
// the default applies) and are written only after the dialog returned.
class CDLG {
public:
    explicit CDLG(FileDialogBackend& backend) : m_backend(backend) {}

    // The last dialog's result: 1 confirmed, 0 cancelled or failed.
    std::int32_t APIReturn() const { return m_apiReturn; }
    // The backend's error code for the last dialog (0 after confirm or cancel).
    std::int32_t ExtendedError() const { return m_extendedError; }

    // Open dialog. True when the user confirmed a file; Filename is then its
    // full path, and "" after a cancel or failure.
    bool VBGetOpenFileName(std::string& Filename, std::string* FileTitle = nullptr, bool FileMustExist = true,
                           bool MultiSelect = false, bool* ReadOnly = nullptr, bool HideReadOnly = false,
                           std::string* Filter = nullptr, std::int32_t* FilterIndex = nullptr,
                           const std::string& InitDir = {}, const std::string& DlgTitle = {},
                           const std::string& DefaultExt = {}, OwnerWindow Owner = kNoOwner,
                           std::uint32_t* flags = nullptr, bool Hook = false,
                           DialogEventSink* EventSink = nullptr);

    // Save dialog; as the open one, asking before replacing when OverWritePrompt.
    bool VBGetSaveFileName(std::string& Filename, std::string* FileTitle = nullptr, bool OverWritePrompt = true,
                           std::string* Filter = nullptr, std::int32_t* FilterIndex = nullptr,
                           const std::string& InitDir = {}, const std::string& DlgTitle = {},
                           const std::string& DefaultExt = {}, OwnerWindow Owner = kNoOwner,
                           std::uint32_t* flags = nullptr, bool Hook = false,
                           DialogEventSink* EventSink = nullptr);

    // Forwards a dialog message to the event sink by name; nothing without a
    // sink. The open and save operations never install it.
    std::optional<long> DialogHook(std::int32_t hDlg, std::int32_t msg, std::int32_t wParam,
                                   const DialogNotifyHeader* lParam);

    // The message result the hook set for the last CDN_FILEOK.
    long messageResult() const { return m_messageResult; }

    // The file-type list in platform form: "|" and ":" to NUL, two NULs after.
    static std::string platformFilter(const std::string& filter);

private:
    friend class TestCDLG;

    static std::string TrimAtNul(const std::string& text);
    static std::string FilterPairAt(const std::string& platformList, std::int32_t pair);
    static std::string nameBuffer(const std::string& initial);
    // Writes the out-parameters after a dialog; returns whether it was confirmed.
    static bool deliver(const FileDialogReply& reply, const std::string& filter, std::int32_t cancelledIndex,
                        std::string& Filename, std::string* FileTitle, std::string* Filter,
                        std::int32_t* FilterIndex, std::uint32_t* flags);

    FileDialogReply show(bool save, std::uint32_t flags, const std::string& filter, std::int32_t filterIndex,
                         const std::string& initDir, const std::string& title, const std::string& defaultExt,
                         OwnerWindow owner, const std::string& fileName, const std::string& fileTitle);

    FileDialogBackend& m_backend;
    std::int32_t m_apiReturn = 0;
    std::int32_t m_extendedError = 0;
    DialogEventSink* m_eventSink = nullptr;
    long m_messageResult = 0;
};

} // namespace tavolin
