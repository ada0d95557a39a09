#include "dialogs/qt_file_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>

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

// "*.*" matches every file, with a dot in its name or not, as on the system
// the file-type lists come from. Qt reads it literally, so a list showing
// that pattern filters by "*".
bool matchesEveryFile(const QString& nameFilter)
{
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return false;
    return nameFilter.mid(open + 1, close - open - 1)
        .split(QLatin1Char(' '), Qt::SkipEmptyParts)
        .contains(QStringLiteral("*.*"));
}

// Qt's dialog, with what the request asks of it beyond Qt's own options.
class FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        // A listed file whose name has no dot is opened as it is named; the
        // default extension completes only names of files that do not exist.
        const QString suffix = defaultSuffix();
        if (acceptMode() == AcceptOpen && !suffix.isEmpty()) {
            const QStringList completed = selectedFiles();
            setDefaultSuffix({});
            const QStringList asNamed = selectedFiles();
            const bool takeAsNamed = asNamed.size() == 1 && asNamed != completed &&
                                     !QFileInfo::exists(completed.value(0)) && QFileInfo(asNamed[0]).isFile();
            if (!takeAsNamed)
                setDefaultSuffix(suffix);
        }
        QFileDialog::accept();
    }
};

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
    FileDialog dialog(request.owner, QString::fromStdString(request.title), QString::fromStdString(request.initDir));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (request.save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else
        dialog.setFileMode((request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
    const QStringList filters = nameFilters(request.filter);
    dialog.setNameFilters(filters);
    auto* files = dialog.findChild<QFileSystemModel*>();
    auto listEveryFile = [files](const QString& filter) {
        if (files && matchesEveryFile(filter))
            files->setNameFilters({QStringLiteral("*")});
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, listEveryFile);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    listEveryFile(dialog.selectedNameFilter());
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
    const std::string initial(request.fileBuffer.c_str());
    if (!initial.empty())
        dialog.selectFile(QString::fromStdString(initial));
    dialog.setWindowModality(request.owner ? Qt::WindowModal : Qt::ApplicationModal);
    // The open dialog's read-only box, below the file types, unless hidden.
    QCheckBox* readOnly = nullptr;
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!request.save && !(request.flags & OFN_HIDEREADONLY) && grid) {
        readOnly = new QCheckBox(QStringLiteral("Open as &read-only"), &dialog);
        readOnly->setObjectName(QStringLiteral("readOnlyBox"));
        readOnly->setChecked(request.flags & OFN_READONLY);
        grid->addWidget(readOnly, grid->rowCount(), 1);
    }

    FileDialogReply reply;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return reply; // cancelled: Qt's dialog has no failure of its own to report
    const QString path = QDir::toNativeSeparators(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
    reply.confirmed = true;
    reply.fileBuffer = padded(path);
    reply.titleBuffer = padded(QFileInfo(path).fileName());
    reply.flags = request.flags;
    if (readOnly)
        reply.flags = readOnly->isChecked() ? reply.flags | OFN_READONLY : reply.flags & ~OFN_READONLY;
    reply.filterIndex = static_cast<std::int32_t>(filters.indexOf(dialog.selectedNameFilter()) + 1);
    if (reply.filterIndex < 1)
        reply.filterIndex = request.filterIndex;
    if (!(request.flags & OFN_NOCHANGEDIR))
        QDir::setCurrent(QFileInfo(path).absolutePath());
    return reply;
}

} // namespace tavolin
