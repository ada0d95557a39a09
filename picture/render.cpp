#include "picture/render.h"

#include "emoji/emoji_kinds.h"
#include "emoji/emoji_table.h"
#include "files/file_service.h"
#include "mosaic/jpeg_eighth.h"
#include "picture/custom_emoji.h"
#include "picture/emoji_swatches.h"
#include "picture/picture_header.h"
#include "picture/pictures.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTransform>

#include <algorithm>
#include <cstring>
#include <type_traits>


namespace tavolin {

namespace {

// A picture centred in its cell, as a saved picture shows it.
void drawInCell(QPainter& painter, const QRect& box, const QPixmap& pixmap)
{
    painter.drawPixmap(box.x() + (kPictureCell - pixmap.width()) / 2, box.y() + (kPictureCell - pixmap.height()) / 2,
                       pixmap);
}

// A JPEG read at an eighth of its size by the editor's own decoder, turned
// as its Exif orientation says; nothing when that decoder does not read it.
std::optional<QImage> readJpegEighth(QIODevice& device, QImageIOHandler::Transformations transformation)
{
    if (device.size() > kMaxJpegBytes || !device.seek(0))
        return std::nullopt;
    const QByteArray bytes = device.readAll();
    std::optional<EighthImage> eighth =
        decodeJpegEighth(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
    if (!eighth)
        return std::nullopt;
    QImage image(eighth->width, eighth->height, QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    const auto rowBytes = static_cast<size_t>(eighth->width) * 4;
    for (int y = 0; y < eighth->height; ++y)
        std::memcpy(image.scanLine(y), eighth->pixels.data() + static_cast<size_t>(y) * eighth->width, rowBytes);
    // As Qt turns a picture: mirror and flip, then a quarter turn clockwise.
    image = image.mirrored(transformation.testFlag(QImageIOHandler::TransformationMirror),
                           transformation.testFlag(QImageIOHandler::TransformationFlip));
    if (transformation.testFlag(QImageIOHandler::TransformationRotate90))
        image = image.transformed(QTransform().rotate(90));
    return image;
}

// A cell shows a typed code in three short lines of 7-pixel text: at most
// a few dozen characters. The start of a longer code is all that is laid
// out and shaped, so that a grid of 8 KB codes draws about as fast as one of
// short codes.
constexpr int kShownCharacters = 48; // user-perceived characters
constexpr qsizetype kShownUnits = 192; // UTF-16 units, for one long character (a mark-laden letter)

// How far a character of a code advances the text, near enough to tell
// how much of a code fills a cell: an emoji (a picture the font decodes,
// whose measuring costs nearly what drawing does) as the font's height,
// about its width; any other character as the font measures it.
qreal advanceOf(QStringView character, const QFontMetricsF& metrics)
{
    const char32_t first = character.at(0).isHighSurrogate() && character.size() > 1
                               ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                               : character.at(0).unicode();
    if (first >= 0x1F000 || (first >= 0x2600 && first <= 0x27BF) || character.contains(QChar(0x200D)))
        return metrics.height();
    return metrics.horizontalAdvance(character.toString());
}

// The part of `code` a cell `width` pixels wide draws in `metrics`' font:
// all of a short code; of a long one, the start, four lines' width of it,
// which already fills the cell's three (text that overflows a cell shows its
// first lines, however much more follows).
QString shownPart(const std::string& code, const QFontMetricsF& metrics, qreal width)
{
    // Enough bytes for the shown units and a character beyond them, cut at a
    // character's start.
    size_t bytes = std::min(code.size(), size_t(kShownUnits) * 4 + 8);
    while (bytes < code.size() && (static_cast<unsigned char>(code[bytes]) & 0xC0) == 0x80)
        --bytes;
    const QString start = QString::fromUtf8(code.data(), qsizetype(bytes));
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, start);
    qsizetype end = 0;
    qreal advance = 0;
    for (int n = 0; n < kShownCharacters && advance <= 4 * width; ++n) {
        const qsizetype next = characters.toNextBoundary();
        if (next < 0 || next > kShownUnits)
            break;
        advance += advanceOf(QStringView(start).mid(end, next - end), metrics);
        end = next;
    }
    if (end == 0) { // one character longer than the units shown: its start
        end = std::min(start.size(), kShownUnits);
        if (end < start.size() && start.at(end).isLowSurrogate())
            --end;
    }
    return start.left(end);
}

} // namespace

QImage renderComposition(const Editor& editor, int scale, const QColor& background)
{
    const int columns = GridLayout::columnsFor(editor.SizeMode());
    const int rows = kCellCount / columns;
    QImage image(columns * kPictureCell, rows * kPictureCell, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(7);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font, &image);
    const QPixmap blank = pixmapOf(editor.palette().entry(kStartEntry).picture);
    for (int i = 0; i < kCellCount; ++i) {
        const GridCell& cell = editor.cell(i);
        const QRect box((i % columns) * kPictureCell, (i / columns) * kPictureCell, kPictureCell, kPictureCell);
        QPixmap pixmap = pixmapOf(cell.picture);
        if (pixmap.isNull() && cell.code.empty())
            pixmap = blank;
        if (!pixmap.isNull()) {
            drawInCell(painter, box, pixmap);
        } else {
            painter.save();
            painter.setClipRect(box);
            painter.drawText(box, Qt::AlignCenter | Qt::TextWrapAnywhere, shownPart(cell.code, metrics, box.width()));
            painter.restore();
        }
    }
    painter.end();
    if (scale <= 1)
        return image;
    return image.scaled(image.width() * scale, image.height() * scale, Qt::IgnoreAspectRatio,
                        Qt::FastTransformation);
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(image) ? bytes : QByteArray();
}

PixelView pixelView(QImage& image)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    PixelView view;
    view.pixels = reinterpret_cast<const std::uint32_t*>(image.constBits());
    view.width = image.width();
    view.height = image.height();
    view.stride = static_cast<size_t>(image.bytesPerLine()) / 4;
    view.hasAlpha = image.format() == QImage::Format_ARGB32;
    return view;
}

namespace {

// The cell as a saved picture draws it: what a mosaic of a saved picture
// finds again, and what a chat shows.
template <typename Picture>
Swatch swatchOfCell(int entry, const Picture& picture, const QColor& background)
{
    QImage cell(kPictureCell, kPictureCell, QImage::Format_RGB32);
    cell.fill(background);
    QPainter painter(&cell);
    const QPoint at((kPictureCell - picture.width()) / 2, (kPictureCell - picture.height()) / 2);
    if constexpr (std::is_same_v<Picture, QImage>)
        painter.drawImage(at, picture);
    else
        painter.drawPixmap(at, picture);
    painter.end();
    Swatch swatch = swatchOf(entry, pixelView(cell), background.rgb() & 0xFFFFFF);
    // The picture's own detail, at the size it takes in its cell, without
    // the background.
    if constexpr (std::is_same_v<Picture, QImage>) {
        if (picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_RGB32) {
            QImage same = picture; // shares the pixels
            swatch.spread = spreadOf(pixelView(same));
            return swatch;
        }
    }
    QImage alone(picture.width(), picture.height(), QImage::Format_ARGB32);
    alone.fill(Qt::transparent);
    QPainter own(&alone);
    own.setCompositionMode(QPainter::CompositionMode_Source);
    if constexpr (std::is_same_v<Picture, QImage>)
        own.drawImage(0, 0, picture);
    else
        own.drawPixmap(0, 0, picture);
    own.end();
    swatch.spread = spreadOf(pixelView(alone));
    return swatch;
}

} // namespace

Swatch swatchOfPicture(int entry, const QPixmap& picture, const QColor& background)
{
    return swatchOfCell(entry, picture, background);
}

Swatch swatchOfPicture(int entry, const QImage& picture, const QColor& background)
{
    return swatchOfCell(entry, picture, background);
}

std::vector<Swatch> paletteSwatches(const Palette& palette, const QColor& background)
{
    std::vector<Swatch> swatches;
    for (const PaletteEntry& e : palette.entries()) {
        const QPixmap pixmap = pixmapOf(e.picture);
        if (e.index == kBlankEntry || pixmap.isNull())
            continue;
        swatches.push_back(swatchOfPicture(e.index, pixmap, background));
        swatches.back().kinds = emojiKinds(findEmoji(e.emoji));
    }
    return swatches;
}

namespace {

Failure notRegular(const std::string& what)
{
    return {kErrPathFileAccess, std::string(errorDescription(kErrPathFileAccess)) + ": " + what +
                                    ", not a picture file"};
}

// Opens `path` for reading only if it is a regular file. Anything else (a
// folder, a named pipe, a device) is refused before any blocking open: a pipe
// with no writer would hold the window for good.
Status openPictureFile(const QString& path, QFile& file)
{
    const auto opened = tavolin::openRegularFile(QFile::encodeName(path).toStdString());
    if (const NotRegular* what = std::get_if<NotRegular>(&opened))
        return notRegular(*what == NotRegular::Folder ? "a folder" : "a pipe, socket or device");
    if (const Failure* f = std::get_if<Failure>(&opened))
        return *f;
    const int fd = std::get<int>(opened);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        closeFile(fd);
        return Failure::of(kErrPathFileAccess);
    }
    return Done{};
}

} // namespace

Failure mosaicTooLarge(QSize size)
{
    return {kErrInvalidPicture, "Picture is larger than " + std::to_string(kMaxMosaicPixels / 1'000'000) +
                                    " megapixels (" + std::to_string(size.width()) + " by " +
                                    std::to_string(size.height()) + ")"};
}

Failure pictureFileTooLarge()
{
    return {kErrInvalidPicture, "Picture file is larger than " + std::to_string(kMaxPictureBytes / (1024 * 1024)) +
                                    " MiB"};
}

Failure damagedPicture()
{
    return {kErrInvalidPicture, "the picture is damaged; the mosaic shows the part that could be read"};
}

namespace {

// Reads the picture `device` holds, from its start, for a mosaic.
Result<MosaicPicture> readPicture(QIODevice& device)
{
    if (device.size() > kMaxPictureBytes)
        return pictureFileTooLarge();
    // Qt's own allocation limit (128 MB) would refuse pictures well under
    // the limit stated here; 8 bytes a pixel covers 16-bit pictures too.
    constexpr int kAllocationMB = int(kMaxMosaicPixels * 8 / (1024 * 1024)) + 1;
    if (QImageReader::allocationLimit() < kAllocationMB)
        QImageReader::setAllocationLimit(kAllocationMB);
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid()) {
        // Qt's JPEG reader tells no size over 65,500 pixels a side, nor its
        // PNG reader the size of a file cut off after the header; the
        // header still does, and a picture too large is refused on it.
        if (std::optional<QSize> frame = headerSize(device)) {
            if (qint64(frame->width()) * frame->height() > kMaxMosaicPixels)
                return mosaicTooLarge(*frame);
        }
        reader.setDevice(&device);
    }
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxMosaicPixels)
        return mosaicTooLarge(size);
    // A JPEG decodes at an eighth, a quarter or half its size at a fraction
    // of the cost; a mosaic needs only a few pixels a cell.
    int scale = 1;
    if (size.isValid() && reader.format() == "jpeg") {
        for (int k : {8, 4, 2}) {
            if (std::min(size.width(), size.height()) / k >= kMosaicDecodeSide) {
                scale = k;
                break;
            }
        }
    }
    if (scale == 8) {
        // The quick reader gives no image of a damaged file.
        if (std::optional<QImage> image = readJpegEighth(device, reader.transformation()))
            return MosaicPicture{std::move(*image), false, 8};
        // What the quick reader leaves, Qt's decoder reads from the start.
        device.seek(0);
        reader.setDevice(&device);
    }
    if (scale > 1)
        reader.setScaledSize(QSize((size.width() + scale - 1) / scale, (size.height() + scale - 1) / scale));
    MosaicPicture picture;
    picture.reduced = scale;
    {
        const DecoderWarnings warnings;
        picture.image = reader.read();
        picture.damaged = warnings.count() > 0;
    }
    // Qt's reader tells memory that runs short as unreadable data; an image
    // of the same size that cannot be made either tells it apart.
    const QSize wanted = reader.scaledSize().isValid() ? reader.scaledSize() : size;
    if (picture.image.isNull() && wanted.isValid() && QImage(wanted, QImage::Format_ARGB32).isNull())
        return Failure::of(kErrOutOfMemory);
    // Qt's GIF and BMP readers fill in what a file cut short lacks, unsaid.
    if (!picture.image.isNull() && !picture.damaged)
        picture.damaged = cutShort(device);
    if (picture.image.isNull())
        return Failure{kErrInvalidPicture,
                       std::string(errorDescription(kErrInvalidPicture)) + ": " + reader.errorString().toStdString()};
    return picture;
}

} // namespace

Result<MosaicPicture> readMosaicImage(const QString& path)
{
    QFile file;
    if (const Status opened = openPictureFile(path, file); failed(opened))
        return failureOf(opened);
    return readPicture(file);
}

Result<MosaicPicture> readMosaicImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readPicture(buffer);
}

void MosaicMaker::setBackground(std::uint32_t background)
{
    if (background == m_background)
        return;
    m_background = background;
    m_swatches.reset();
    m_everyEmojiSwatches.reset();
    m_withCustom.reset();
}

const std::vector<Swatch>& MosaicMaker::swatches()
{
    const QColor background = QColor::fromRgb(m_background);
    if (!m_swatches)
        m_swatches = paletteSwatches(m_palette, background);
    if (everyEmoji() && !m_everyEmojiSwatches) {
        std::vector<Swatch> all = *m_swatches;
        std::vector<Swatch> emoji = emojiSwatches(m_palette, kEmojiEntryBase, background);
        all.insert(all.end(), std::make_move_iterator(emoji.begin()), std::make_move_iterator(emoji.end()));
        m_everyEmojiSwatches = std::move(all);
    }
    const std::vector<Swatch>& chosen = everyEmoji() ? *m_everyEmojiSwatches : *m_swatches;
    if (!m_custom || m_custom->emoji().empty())
        return chosen;
    if (!m_withCustom || m_withCustom->size() != chosen.size() + m_custom->emoji().size()) {
        std::vector<Swatch> all = chosen;
        std::vector<Swatch> custom = m_custom->swatches(background);
        all.insert(all.end(), std::make_move_iterator(custom.begin()), std::make_move_iterator(custom.end()));
        m_withCustom = std::move(all);
    }
    return *m_withCustom;
}

std::vector<int> MosaicMaker::fromImage(QImage& image, int columns, bool diffuse)
{
    MosaicOptions options;
    options.diffuse = diffuse;
    return fromImage(image, columns, options);
}

std::vector<int> MosaicMaker::fromImage(QImage& image, int columns, const MosaicOptions& options)
{
    return makeMosaic(pixelView(image), columns, kCellCount / columns, swatches(), options, m_background).entries;
}

Result<std::vector<int>> MosaicMaker::fromFile(const QString& path, int columns, bool diffuse)
{
    Result<MosaicPicture> picture = readMosaicImage(path);
    if (failed(picture))
        return failureOf(picture);
    return fromImage(std::get<MosaicPicture>(picture).image, columns, diffuse);
}

std::vector<std::pair<int, std::string>> MosaicMaker::codesOf(const std::vector<int>& entries) const
{
    std::vector<std::pair<int, std::string>> codes;
    codes.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const int entry = entries[i];
        codes.emplace_back(static_cast<int>(i),
                           entry >= kCustomEntryBase ? m_custom->emoji()[size_t(entry - kCustomEntryBase)].code
                           : entry >= kEmojiEntryBase ? std::string(emojiAt(entry - kEmojiEntryBase).text)
                                                      : m_palette.entry(entry).code);
    }
    return codes;
}

} // namespace tavolin
