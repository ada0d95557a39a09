#include "dialogs/qt_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace tavolin {

namespace {

// "desc NUL pattern NUL desc NUL pattern NUL NUL" as Qt name filters.
QStringList nameFilters(const std::string& platformList)
{
    QStringList parts;
    size_t start = 0;
    while (start < platformList.size()) {
        const size_t nul = platformList.find('\0', start);
        const size_t end = nul == std::string::npos ? platformList.size() : nul;
        if (end == start)
            break; // the closing pair of NULs
        parts << QString::fromUtf8(platformList.data() + start, static_cast<qsizetype>(end - start));
        start = end + 1;
    }
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed().replace(';', ' ');
        filters << (description.contains('(' + patterns + ')') ? description
                                                               : description + " (" + patterns + ')');
    }
    return filters;
}

std::string padded(const QString& text)
{
    std::string s = text.toStdString();
    if (s.size() < kNameBufferChars)
        s.resize(kNameBufferChars, '\0');
    return s;
}

} // namespace

FileDialogReply QtFileDialogBackend::run(const FileDialogRequest& request)
{
    QFileDialog dialog(request.owner, QString::fromStdString(request.title),
                       QString::fromStdString(request.initDir));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (request.save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else
        dialog.setFileMode((request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
    const QStringList filters = nameFilters(request.filter);
    dialog.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
    const std::string initial(request.fileBuffer.c_str());
    if (!initial.empty())
        dialog.selectFile(QString::fromStdString(initial));
    dialog.setWindowModality(request.owner ? Qt::WindowModal : Qt::ApplicationModal);

    FileDialogReply reply;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return reply; // cancelled: Qt's dialog has no failure of its own to report
    const QString path = QDir::toNativeSeparators(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
    reply.confirmed = true;
    reply.fileBuffer = padded(path);
    reply.titleBuffer = padded(QFileInfo(path).fileName());
    reply.flags = request.flags;
    reply.filterIndex = static_cast<std::int32_t>(filters.indexOf(dialog.selectedNameFilter()) + 1);
    if (reply.filterIndex < 1)
        reply.filterIndex = request.filterIndex;
    if (!(request.flags & OFN_NOCHANGEDIR))
        QDir::setCurrent(QFileInfo(path).absolutePath());
    return reply;
}

} // namespace tavolin
