#include "ui/files/file_drops.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace tavolin {

namespace {

// The first local file among what is dragged whose name ends in one of
// `suffixes`, or "".
QString draggedFile(const QMimeData* mime, const QStringList& suffixes)
{
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
        if (suffixes.contains(suffix))
            return url.toLocalFile();
    }
    return {};
}

const QStringList& gridSuffixes()
{
    static const QStringList s = {QStringLiteral("tvl")};
    return s;
}

// What Qt's image readers take: asked on the first drag (not at start-up),
// then kept, since drag-move events come many a second.
const QStringList& imageSuffixes()
{
    static const QStringList s = [] {
        QStringList formats;
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            formats << QString::fromLatin1(format).toLower();
        formats.removeAll(QStringLiteral("tvl"));
        return formats;
    }();
    return s;
}

} // namespace

QString draggedGridFile(const QMimeData* mime)
{
    return draggedFile(mime, gridSuffixes());
}

QString draggedPicture(const QMimeData* mime)
{
    return draggedFile(mime, imageSuffixes());
}

TextBoxDrops::TextBoxDrops(QObject* parent, std::function<void(const QString&)> loadGrid)
    : QObject(parent), m_loadGrid(std::move(loadGrid))
{
}

bool TextBoxDrops::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto* drag = static_cast<QDropEvent*>(event);
    const QMimeData* mime = drag->mimeData();
    const QList<QUrl> urls = mime && mime->hasUrls() ? mime->urls() : QList<QUrl>();
    const bool files = std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
    if (!files)
        return false; // text and links go into the box as usual
    const QString grid = draggedFile(mime, gridSuffixes());
    if (grid.isEmpty()) {
        drag->ignore();
        return true;
    }
    drag->acceptProposedAction();
    if (type == QEvent::Drop)
        m_loadGrid(grid);
    return true;
}

} // namespace tavolin
