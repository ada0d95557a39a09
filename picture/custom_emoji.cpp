#include "picture/custom_emoji.h"

#include "chat/parts_wording.h"
#include "picture/emoji_drawing.h"
#include "picture/picture_reading.h"
#include "picture/pictures.h"
#include "picture/render.h"
#include "picture/swatches.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace tavolin {

namespace {

// Kept in lower case, because customEmojiCode() lowers only the file name's side of the
// comparison.
constexpr std::string_view kSuffixes[] = {".png", ".gif", ".jpg", ".jpeg", ".webp"};

// The picture fitted into a square of `side` (its shape kept, centred, on
// transparent), smoothly scaled. It is scaled in true colours and alpha:
// Qt scales a picture of few colours (a palette of 1 to 8 bits, greys, one
// bit) in its own format, dithered to that palette or that depth.
QImage fitted(const QImage& image, int side)
{
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    const QImage scaled = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&out);
    painter.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    return out;
}

// A picture read as a mosaic's is as a custom emoji; a damaged one is refused
// (a half picture would stand for the emoji in every cell it paints).
Result<CustomEmoji> emojiOf(const std::string& code, const Result<MosaicPicture>& read)
{
    if (failed(read))
        return failureOf(read);
    const MosaicPicture& picture = std::get<MosaicPicture>(read);
    if (picture.damaged)
        return Failure{kErrInvalidPicture, "the picture is damaged"};
    return CustomEmoji{code, fitted(picture.image, kEmojiPictureSide), fitted(picture.image, 2 * kEmojiPictureSide),
                       picture.animated, {}};
}

// Qt's readers tell memory that runs short as unreadable data, and a small
// picture's own size is no probe of it: memory that cannot give a megabyte
// now was short for the decoder too.
bool shortOfMemory(const Failure& failure)
{
    // 512 by 512 pixels at 4 bytes each are 1,048,576 bytes; a QImage whose memory cannot be had
    // is null.
    return failure.number == kErrOutOfMemory ||
           (failure.number == kErrInvalidPicture && QImage(512, 512, QImage::Format_ARGB32).isNull());
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

std::string customEmojiCode(std::string_view fileName)
{
    for (std::string_view suffix : kSuffixes) {
        // A name that is nothing but a suffix, such as ".png", would leave no code between the
        // colons.
        if (fileName.size() <= suffix.size())
            continue;
        const std::string_view end = fileName.substr(fileName.size() - suffix.size());
        if (!std::equal(end.begin(), end.end(), suffix.begin(), [](char a, char b) { return lower(a) == b; }))
            continue;
        std::string code = ":" + std::string(fileName.substr(0, fileName.size() - suffix.size())) + ":";
        // Only the suffix may be in any case; the name keeps its own and is judged as it stands.
        return isCustomEmojiCode(code) ? code : std::string();
    }
    return {};
}

Result<CustomEmoji> customEmojiFrom(const std::string& code, const QByteArray& bytes)
{
    return emojiOf(code, readMosaicImage(bytes, kMaxCustomEmojiSide));
}

Result<CustomFolder> readCustomEmojiFolder(const QString& folder, int room,
                                           const std::function<bool()>& stopRequested)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return Failure::of(kErrPathNotFound);
    if (!info.isDir())
        return Failure{kErrPathFileAccess, std::string(errorDescription(kErrPathFileAccess)) + ": not a folder"};
    const QDir dir(folder);
    if (!dir.isReadable())
        return Failure::of(kErrPermissionDenied);
    CustomFolder out;
    std::map<std::string, bool> taken;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& file : files) {
        if (stopRequested && stopRequested()) {
            out.stopped = true;
            break;
        }
        const std::string name = file.fileName().toStdString();
        const std::string code = customEmojiCode(name);
        if (code.empty() || taken.count(code)) {
            ++out.skipped;
            (code.empty() ? out.badNames : out.takenNames).push_back(name);
            continue;
        }
        if (int(out.emoji.size()) >= room) {
            out.tooMany = true;
            break;
        }
        // Read as a mosaic's picture is (regular files only), at most an
        // emoji's need by its header.
        Result<CustomEmoji> emoji = emojiOf(code, readMosaicImage(file.filePath(), kMaxCustomEmojiSide));
        if (failed(emoji)) {
            // Short of memory, the folder is not read at all: a part of it
            // would stand for all of it.
            if (shortOfMemory(failureOf(emoji)))
                return Failure::of(kErrOutOfMemory);
            if (out.unreadable++ == 0)
                out.firstUnreadable = file.fileName().toStdString() + ": " + failureOf(emoji).description;
            continue;
        }
        taken[code] = true;
        out.emoji.push_back(std::get<CustomEmoji>(std::move(emoji)));
        out.emoji.back().file = name;
    }
    return out;
}

namespace {

// "Skipped a.png: why." or "Skipped 12 files (a.png, b.png, c.png, d.png,
// e.png and 7 more): why."
std::string skippedText(const std::vector<std::string>& files, std::string_view why)
{
    constexpr size_t kNamed = 5;
    if (files.size() == 1)
        return " Skipped " + files.front() + ": " + std::string(why) + ".";
    std::string names;
    for (size_t k = 0; k < files.size() && k < kNamed; ++k)
        names += (k == 0 ? "" : k + 1 == files.size() ? " and " : ", ") + files[k];
    if (files.size() > kNamed)
        names += " and " + groupedNumber(files.size() - kNamed) + " more";
    return " Skipped " + groupedNumber(files.size()) + " files (" + names + "): " + std::string(why) + ".";
}

} // namespace

std::string describeCustomFolder(const CustomFolder& read, const QString& folder,
                                 const std::vector<std::string>& takenBefore)
{
    const size_t added = read.emoji.size() - std::min(read.emoji.size(), takenBefore.size());
    std::string text = "Added " + groupedNumber(added) + " custom emoji from " + folder.toStdString() + ".";
    bool worth = added == 0;
    if (read.tooMany) {
        text += " At most " + groupedNumber(kMaxCustomEmoji) +
                " custom emoji are taken, from all folders together; the rest were left out.";
        worth = true;
    }
    if (!read.badNames.empty()) {
        text += skippedText(read.badNames, "names may hold only a to z, 0 to 9, _, - and + (at most 100 of them), "
                                           "and end in .png, .gif, .jpg, .jpeg or .webp");
        worth = true;
    }
    std::vector<std::string> taken = read.takenNames;
    for (const CustomEmoji& e : read.emoji)
        if (std::find(takenBefore.begin(), takenBefore.end(), e.code) != takenBefore.end())
            taken.push_back(e.file);
    if (!taken.empty()) {
        text += skippedText(taken, taken.size() == 1 ? "its name is taken already; rename it to add it"
                                                     : "their names are taken already; rename them to add them");
        worth = true;
    }
    if (read.unreadable > 0) {
        text += " " + std::to_string(read.unreadable) + (read.unreadable == 1 ? " picture" : " pictures") +
                " could not be read (" + read.firstUnreadable + ").";
        worth = true;
    }
    return worth ? text : std::string();
}

void CustomEmojiPictures::add(const std::vector<CustomEmoji>& emoji)
{
    for (const CustomEmoji& e : emoji) {
        if (m_byCode.count(e.code))
            continue;
        // The index is the size before the push, so the map entry has to come first; all three
        // containers then grow together.
        m_byCode.emplace(e.code, m_emoji.size());
        m_emoji.push_back(e);
        // The lambda outlives this loop, so it holds its own QImage, which shares the pixels,
        // rather than a reference into the caller's list.
        const QImage hiDpi = e.picture2x;
        m_pictures.push_back(std::make_shared<const QtImage>(QPixmap::fromImage(e.picture), [hiDpi](int) { return hiDpi; }));
    }
}

Picture CustomEmojiPictures::customPicture(std::string_view code) const
{
    const auto at = m_byCode.find(code);
    return at == m_byCode.end() ? nullptr : m_pictures[at->second];
}

Picture CustomEmojiPictures::pictureOf(std::string_view code) const
{
    if (Picture p = customPicture(code))
        return p;
    return m_next ? m_next->pictureOf(code) : nullptr;
}

bool CustomEmojiPictures::animated(std::string_view code) const
{
    const auto at = m_byCode.find(code);
    // A custom emoji answers for itself even when it is still; the next source is not asked about
    // a code held here.
    if (at != m_byCode.end())
        return m_emoji[at->second].animated;
    return m_next && m_next->animated(code);
}

void CustomEmojiPictures::prepareCodes(const std::vector<std::string_view>& codes) const
{
    // The pictures held here were made in add(), so only the next source may have work to do; it
    // is given every code, custom ones included.
    if (m_next)
        m_next->prepareCodes(codes);
}

std::vector<Swatch> CustomEmojiPictures::swatches(const QColor& background) const
{
    std::vector<Swatch> out;
    out.reserve(m_emoji.size());
    // The entry number is the position in m_emoji, to which add() only appends, so entries given
    // out earlier keep their meaning. Emoji 3 is entry 1,048,576 + 3 = 1,048,579.
    for (size_t k = 0; k < m_emoji.size(); ++k)
        out.push_back(swatchOfPicture(kCustomEntryBase + int(k), m_emoji[k].picture, background));
    return out;
}

} // namespace tavolin
