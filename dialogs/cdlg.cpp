/*
 * Runs the open and save file dialogs through a backend, with arguments and results in the style
 * of the Win32 common dialogs. Both entry points build a flag word and copy the filter, and show()
 * turns these into a request with NUL-separated filters and fixed-size name buffers. deliver()
 * then writes the reply back through the caller's references and optional pointers, or blanks them
 * after a cancel. The outcome of the latest run stays in m_apiReturn and m_extendedError.
 * DialogHook separately translates dialog messages into event sink calls.
 */
#include "dialogs/cdlg.h"

namespace tavolin {

namespace {
constexpr std::string_view kDefaultFilter = "All (*.*)| *.*";
// The values are those of the Win32 messages and common dialog notifications with these names;
// DialogHook matches against them.
constexpr std::int32_t WM_INITDIALOG = 0x110;
constexpr std::int32_t WM_NOTIFY = 0x4E;
constexpr std::int32_t WM_NCDESTROY = 0x82;
constexpr std::int32_t CDN_SELCHANGE = -602;
constexpr std::int32_t CDN_FOLDERCHANGE = -603;
constexpr std::int32_t CDN_FILEOK = -606;
constexpr std::int32_t CDN_TYPECHANGE = -607;
} // namespace

// Both '|' and ':' act as separators, so a description cannot contain a colon. The two extra NULs
// end the last string and then the list: "All (*.*)| *.*" has 14 characters and becomes 16, with
// the space before the pattern kept.
std::string CDLG::platformFilter(const std::string& filter)
{
    std::string out;
    out.reserve(filter.size() + 2);
    for (const char c : filter)
        out += (c == '|' || c == ':') ? '\0' : c;
    out += '\0';
    out += '\0';
    return out;
}

std::string CDLG::TrimAtNul(const std::string& text)
{
    const size_t nul = text.find('\0');
    return nul == std::string::npos ? text : text.substr(0, nul);
}

// Pairs count from 1, and the result keeps the NUL between description and pattern. With the
// default filter converted, pair 1 finds NULs at 9 and 14 and returns the first 14 characters;
// pair 2 starts at 15, meets a NUL at once and comes back empty. Zero and negative numbers also
// give an empty string.
std::string CDLG::FilterPairAt(const std::string& list, std::int32_t pair)
{
    if (list.empty())
        return {};
    size_t start = 0;
    for (;;) {
        const size_t first = list.find('\0', start);
        if (first == std::string::npos || first == start)
            return {}; // no further pair: the list's closing NULs
        const size_t second = list.find('\0', first + 1);
        const size_t end = second == std::string::npos ? list.size() : second;
        if (pair == 1)
            return list.substr(start, end - start);
        --pair;
        if (second == std::string::npos || pair < 1)
            return {}; // no such pair
        start = second + 1;
    }
}

// A name of exactly kNameBufferChars is accepted and leaves no room for a NUL, which TrimAtNul
// copes with by returning the whole text. A longer one throws rather than being cut.
std::string CDLG::nameBuffer(const std::string& initial)
{
    if (initial.size() > kNameBufferChars)
        throw DialogError("initial name longer than " + std::to_string(kNameBufferChars) + " characters");
    std::string buffer = initial;
    buffer.resize(kNameBufferChars, '\0');
    return buffer;
}

FileDialogReply CDLG::show(bool save, std::uint32_t flags, const std::string& filter, std::int32_t filterIndex,
                           const std::string& initDir, const std::string& title, const std::string& defaultExt,
                           OwnerWindow owner, const std::string& fileName, const std::string& fileTitle)
{
    // Cleared before anything can throw, so a name that is too long does not leave the previous
    // run's result behind.
    m_apiReturn = 0;
    m_extendedError = 0;
    FileDialogRequest request;
    request.save = save;
    request.flags = flags;
    request.filter = platformFilter(filter);
    request.filterIndex = filterIndex;
    request.initDir = initDir;
    request.title = title;
    request.defaultExt = defaultExt;
    request.owner = owner;
    request.fileBuffer = nameBuffer(fileName);
    request.titleBuffer = nameBuffer(fileTitle);
    FileDialogReply reply = m_backend.run(request);
    m_apiReturn = reply.confirmed ? 1 : 0;
    m_eventSink = nullptr;
    // The error code is taken only from an unconfirmed reply; after a confirmed one it stays 0.
    if (!reply.confirmed)
        m_extendedError = reply.extendedError;
    return reply;
}

bool CDLG::VBGetOpenFileName(std::string& Filename, std::string* FileTitle, bool FileMustExist, bool MultiSelect,
                             bool* ReadOnly, bool HideReadOnly, std::string* Filter, std::int32_t* FilterIndex,
                             const std::string& InitDir, const std::string& DlgTitle,
                             const std::string& DefaultExt, OwnerWindow Owner, std::uint32_t* flags,
                             bool /*Hook*/, DialogEventSink* /*EventSink*/)
{
    // The hook and template bits are removed even when the caller's own flags contain them.
    std::uint32_t word = (flags ? *flags : 0) & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE);
    if (FileMustExist)
        word |= OFN_FILEMUSTEXIST;
    if (MultiSelect)
        word |= OFN_ALLOWMULTISELECT;
    if (ReadOnly && *ReadOnly)
        word |= OFN_READONLY;
    if (HideReadOnly)
        word |= OFN_HIDEREADONLY;
    // A copy, because deliver() overwrites *Filter and still needs the full list to find the
    // chosen pair.
    const std::string filter = Filter ? *Filter : std::string(kDefaultFilter);
    const FileDialogReply reply = show(false, word, filter, FilterIndex ? *FilterIndex : 1, InitDir, DlgTitle,
                                       DefaultExt, Owner, Filename, FileTitle ? *FileTitle : std::string());
    // A cancelled open dialog reports filter index -1, while a cancelled save dialog reports 0.
    const bool confirmed = deliver(reply, filter, -1, Filename, FileTitle, Filter, FilterIndex, flags);
    if (confirmed && ReadOnly && (reply.flags & OFN_READONLY))
        *ReadOnly = true;
    return confirmed;
}

bool CDLG::VBGetSaveFileName(std::string& Filename, std::string* FileTitle, bool OverWritePrompt,
                             std::string* Filter, std::int32_t* FilterIndex, const std::string& InitDir,
                             const std::string& DlgTitle, const std::string& DefaultExt, OwnerWindow Owner,
                             std::uint32_t* flags, bool /*Hook*/, DialogEventSink* /*EventSink*/)
{
    std::uint32_t word = ((flags ? *flags : 0) & ~(OFN_ENABLEHOOK | OFN_ENABLETEMPLATE)) | OFN_HIDEREADONLY;
    if (OverWritePrompt)
        word |= OFN_OVERWRITEPROMPT;
    const std::string filter = Filter ? *Filter : std::string(kDefaultFilter);
    const FileDialogReply reply = show(true, word, filter, FilterIndex ? *FilterIndex : 1, InitDir, DlgTitle,
                                       DefaultExt, Owner, Filename, FileTitle ? *FileTitle : std::string());
    return deliver(reply, filter, 0, Filename, FileTitle, Filter, FilterIndex, flags);
}

bool CDLG::deliver(const FileDialogReply& reply, const std::string& filter, std::int32_t cancelledIndex,
                   std::string& Filename, std::string* FileTitle, std::string* Filter, std::int32_t* FilterIndex,
                   std::uint32_t* flags)
{
    if (reply.confirmed) {
        Filename = TrimAtNul(reply.fileBuffer);
        if (FileTitle)
            *FileTitle = TrimAtNul(reply.titleBuffer);
        if (flags)
            *flags = reply.flags;
        if (FilterIndex)
            *FilterIndex = reply.filterIndex;
        // The caller's whole list is replaced by the chosen pair alone, in its NUL-separated form.
        if (Filter)
            *Filter = FilterPairAt(platformFilter(filter), reply.filterIndex);
        return true;
    }
    // A cancel erases the caller's initial name too, so a caller that wants it afterwards must
    // keep a copy.
    Filename.clear();
    if (FileTitle)
        FileTitle->clear();
    if (flags)
        *flags = 0;
    if (FilterIndex)
        *FilterIndex = cancelledIndex;
    if (Filter)
        Filter->clear();
    return false;
}

// An empty result means the hook has no answer of its own for the message; a value is the answer
// to hand back. Without a sink, every message gets the empty result.
std::optional<long> CDLG::DialogHook(std::int32_t hDlg, std::int32_t msg, std::int32_t /*wParam*/,
                                     const DialogNotifyHeader* lParam)
{
    if (!m_eventSink)
        return std::nullopt;
    switch (msg) {
    case WM_INITDIALOG: return m_eventSink->InitDialog(hDlg);
    case WM_NCDESTROY: m_eventSink->DialogClose(); return std::nullopt;
    case WM_NOTIFY:
        if (!lParam)
            return std::nullopt;
        switch (lParam->code) {
        case CDN_SELCHANGE: return m_eventSink->FileChange(hDlg);
        case CDN_FOLDERCHANGE: return m_eventSink->FolderChange(hDlg);
        case CDN_TYPECHANGE: return m_eventSink->TypeChange(hDlg);
        case CDN_FILEOK:
            // A refusal by the sink needs both the stored result and the nonzero return value;
            // acceptance resets the stored result, so an earlier refusal does not linger.
            if (!m_eventSink->ConfirmOK()) {
                m_messageResult = 1; // keeps the dialog open
                return 1;
            }
            m_messageResult = 0;
            return std::nullopt;
        default: return std::nullopt;
        }
    default: return std::nullopt;
    }
}

} // namespace tavolin
