#include "ui/file_commands.h"

#include "gridfile/gridfile.h"

#include <QDir>
#include <QFileInfo>

namespace tavolin {

std::string currentDirectory()
{
    return QDir::toNativeSeparators(QDir::currentPath()).toStdString();
}

void SessionFolder::remember(const std::string& chosenFile)
{
    // The folder is kept without the file name, so "/home/a/b.png" leaves "/home/a"; a relative
    // name is resolved against the current directory at this moment.
    m_folder = QDir::toNativeSeparators(QFileInfo(QString::fromStdString(chosenFile)).absolutePath()).toStdString();
}

void LoadCommand(Editor& editor, WarningBox& warnings, FileDialogBackend& dialogs, OwnerWindow owner)
{
    // The size mode is left alone until a file is really loaded, so that a
    // cancelled dialog changes nothing and view and flag stay in step.
    CDLG dlg(dialogs);
    std::string Filename;
    try {
        std::string FileTitle, Filter = kGridFileFilter;
        bool ReadOnly = false;
        std::int32_t FilterIndex = 1;
        std::uint32_t flags = 0;
        dlg.VBGetOpenFileName(Filename, &FileTitle, true, false, &ReadOnly, false, &Filter, &FilterIndex,
                              currentDirectory(), "Load Macro", kGridFileExtension, owner, &flags, false,
                              nullptr);
    } catch (const std::exception&) {
        Filename.clear(); // the dialog step failed: nothing to load
    }
    if (Filename != "")
        LoadFile(editor, Filename, warnings);
}

void SaveCommand(const Editor& editor, WarningBox& warnings, FileDialogBackend& dialogs, OwnerWindow owner)
{
    CDLG dlg(dialogs);
    std::string Filename;
    try {
        std::string FileTitle, Filter = kGridFileFilter;
        std::int32_t FilterIndex = 1;
        std::uint32_t flags = 0;
        dlg.VBGetSaveFileName(Filename, &FileTitle, true, &Filter, &FilterIndex, currentDirectory(),
                              "Save Macro", kGridFileExtension, owner, &flags, false, nullptr);
    } catch (const std::exception&) {
        Filename.clear();
    }
    if (Filename != "")
        SaveFile(editor, Filename, warnings);
}

} // namespace tavolin
