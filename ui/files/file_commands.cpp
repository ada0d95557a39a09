#include "ui/files/file_commands.h"

#include "gridfile/grid_format.h"
#include "ui/state/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavolin {

std::string currentDirectory()
{
    return QDir::toNativeSeparators(QDir::currentPath()).toStdString();
}

void SessionFolder::remember(const std::string& chosenFile)
{
    m_folder = QDir::toNativeSeparators(QFileInfo(QString::fromStdString(chosenFile)).absolutePath()).toStdString();
}

FileAnswer askForFile(FileDialogBackend& dialogs, OwnerWindow owner, const FileQuestion& question)
{
    CDLG dlg(dialogs);
    FileAnswer answer;
    answer.filterIndex = question.filterIndex;
    try {
        std::string FileTitle, Filter = question.filter;
        std::uint32_t flags = question.keepCurrentDirectory ? OFN_NOCHANGEDIR : 0;
        if (question.save) {
            dlg.VBGetSaveFileName(answer.name, &FileTitle, true, &Filter, &answer.filterIndex, question.startFolder,
                                  question.title, question.extension, owner, &flags, false, nullptr);
        } else {
            bool ReadOnly = false;
            dlg.VBGetOpenFileName(answer.name, &FileTitle, true, false, &ReadOnly, question.hideReadOnly, &Filter,
                                  &answer.filterIndex, question.startFolder, question.title, question.extension,
                                  owner, &flags, false, nullptr);
        }
    } catch (const DialogError&) {
        answer.name.clear(); // the dialog step failed: there is no file
    }
    return answer;
}

QString fileNameOf(const std::string& path)
{
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

bool LoadCommand(Session& session, FileDialogBackend& dialogs, OwnerWindow owner, std::string* chosen)
{
    // The size mode is left alone until a file is really loaded, so that a
    // cancelled dialog changes nothing and view and flag stay in step.
    const FileAnswer file = askForFile(
        dialogs, owner, {.title = "Load Macro", .filter = kGridFileFilter, .extension = kGridFileExtension,
                         .startFolder = currentDirectory()});
    if (chosen)
        *chosen = file.name;
    return file.name != "" && session.load(FileSource::file(file.name));
}

namespace {

constexpr std::int32_t kBrennickType = 1, kBlanksKeptType = 2;
const QString kBlanksKeptSetting = QStringLiteral("blanks-kept");

} // namespace

bool SaveCommand(Session& session, FileDialogBackend& dialogs, OwnerWindow owner, std::string* chosen)
{
    const GridState& grid = session.editor().state();
    const bool twoTypes = grid.designedSize();
    std::int32_t start = kBrennickType;
    if (twoTypes && (setting(QString::fromLatin1(kSaveTypeSetting), {}).toString() == kBlanksKeptSetting ||
                     failed(unsavableCell(grid))))
        start = kBlanksKeptType;
    const FileAnswer file = askForFile(
        dialogs, owner,
        {.save = true, .title = "Save Macro", .filter = twoTypes ? kDesignedSaveFilter : kGridFileFilter,
         .extension = kGridFileExtension, .startFolder = currentDirectory(), .filterIndex = start});
    if (chosen)
        *chosen = file.name;
    if (file.name == "")
        return false;
    std::int32_t type = start;
    if (twoTypes && (file.filterIndex == kBrennickType || file.filterIndex == kBlanksKeptType)) {
        type = file.filterIndex;
        keepSetting(QString::fromLatin1(kSaveTypeSetting),
                    type == kBlanksKeptType ? kBlanksKeptSetting : QStringLiteral("brennick"));
    }
    return session.save(OutputTarget::file(file.name),
                        type == kBlanksKeptType ? GridFileType::BlanksKept : GridFileType::Brennick);
}

} // namespace tavolin
