/*
 * Puts one question to the file dialog and hands back a plain answer, with failures folded into an
 * empty name. SessionFolder supplies a start folder that follows the last file remembered, and
 * falls back to the process's current directory until then.
 */
#include "ui/common/file_questions.h"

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
    // absolutePath drops the file name, so what is kept is the folder alone.
    m_folder = QDir::toNativeSeparators(QFileInfo(QString::fromStdString(chosenFile)).absolutePath()).toStdString();
}

FileAnswer askForFile(FileDialogBackend& dialogs, OwnerWindow owner, const FileQuestion& question)
{
    CDLG dlg(dialogs);
    FileAnswer answer;
    // The dialog call gets this by pointer, so it serves as both the starting file type and the
    // answer.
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
        // Callers test only the name, so anything written before the failure must go.
        answer.name.clear(); // the dialog step failed: there is no file
    }
    return answer;
}

QString fileNameOf(const std::string& path)
{
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

} // namespace tavolin
