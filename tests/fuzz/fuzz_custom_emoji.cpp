// Feeds any bytes to the reader of folders of custom emoji: the input is cut
// at NUL bytes into file names and contents (up to eight files), written to
// a folder of its own, and read as "Add custom emoji..." reads it. It must
// never crash or hang; every file is taken, skipped or counted unreadable;
// every emoji taken has a code of the allowed names, its file's, and its
// pictures at the emoji's sizes.
#include "picture/custom_emoji.h"
#include "chat/parts_wording.h"
#include "picture/emoji_drawing.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Qt's picture readers log what they find wrong with each input.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> pieces = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    std::set<std::string> names;
    for (qsizetype i = 0; i + 1 < pieces.size() && names.size() < 8; i += 2) {
        QByteArray name = pieces[i].left(120);
        name.replace('/', '_');
        if (name.isEmpty() || name == "." || name == ".." || !names.insert(name.toStdString()).second)
            continue;
        QFile file(dir.path() + "/" + QFile::decodeName(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(pieces[i + 1]) != pieces[i + 1].size())
            return 0;
    }
    const int files = int(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size());
    tavolin::Result<tavolin::CustomFolder> read = tavolin::readCustomEmojiFolder(dir.path());
    if (tavolin::failed(read))
        std::abort();
    const tavolin::CustomFolder& found = std::get<tavolin::CustomFolder>(read);
    if (int(found.emoji.size()) + found.skipped + found.unreadable != files || found.tooMany ||
        size_t(found.skipped) != found.badNames.size() + found.takenNames.size())
        std::abort();
    // What is told names every file skipped.
    const std::string told = tavolin::describeCustomFolder(found, dir.path());
    if (found.skipped > 0 && told.find(found.badNames.empty() ? found.takenNames.front() : found.badNames.front()) ==
                                 std::string::npos)
        std::abort();
    for (const tavolin::CustomEmoji& e : found.emoji) {
        if (!tavolin::isCustomEmojiCode(e.code) || tavolin::customEmojiCode(e.file) != e.code || e.picture.size() != QSize(tavolin::kEmojiPictureSide, tavolin::kEmojiPictureSide) ||
            e.picture2x.width() != 2 * tavolin::kEmojiPictureSide)
            std::abort();
    }
    return 0;
}
