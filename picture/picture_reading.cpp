#include "picture/picture_reading.h"

#include "files/file_service.h"
#include "mosaic/jpeg_eighth.h"
#include "mosaic/limits.h"
#include "picture/picture_header.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTransform>

#include <cstring>
#include <optional>

namespace tavolin {

namespace {

// A JPEG read at an eighth of its size by the editor's own decoder, turned
// as its Exif orientation says; the failure that says why that decoder does
// not read it.
Result<QImage> readJpegEighth(QIODevice& device, QImageIOHandler::Transformations transformation)
{
    if (device.size() > kMaxJpegBytes)
        return pictureFileTooLarge();
    if (!device.seek(0))
        return Failure::of(kErrIoError);
    // Read where they lie: the quick reader overwrites the scan's bytes.
    QByteArray bytes = device.readAll();
    Result<EighthImage> decoded =
        decodeJpegEighthInPlace(reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size()));
    if (failed(decoded))
        return failureOf(decoded);
    const EighthImage* eighth = &std::get<EighthImage>(decoded);
    QImage image(eighth->width, eighth->height, QImage::Format_RGB32);
    if (image.isNull())
        return Failure::of(kErrOutOfMemory);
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

Failure notRegular(const std::string& what)
{
    return {kErrPathFileAccess, std::string(errorDescription(kErrPathFileAccess)) + ": " + what +
                                    ", not a picture file"};
}

// Opens `path` for reading only if it is a regular file. Anything else (a
// folder, a named pipe, a device) is refused before any blocking open: a pipe
// with no writer would hold the window for good.
Status openPictureFile(const std::string& path, QFile& file)
{
    const auto opened = tavolin::openRegularFile(path);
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

Failure pictureTooLargeFor(QSize size, int maxSide)
{
    return {kErrInvalidPicture, "Picture is larger than " + std::to_string(maxSide) + " by " + std::to_string(maxSide) +
                                    " pixels (" + std::to_string(size.width()) + " by " +
                                    std::to_string(size.height()) + "), far more than an emoji needs"};
}

void preparePictureReading()
{
    // Qt's own allocation limit (128 MB) would refuse pictures well under
    // the limit stated here; 8 bytes a pixel covers 16-bit pictures too.
    constexpr int kAllocationMB = int(kMaxMosaicPixels * 8 / (1024 * 1024)) + 1;
    if (QImageReader::allocationLimit() < kAllocationMB)
        QImageReader::setAllocationLimit(kAllocationMB);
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


// Qt's PNG reader takes the rows of a 16-bit RGB PNG with a transparent
// colour (a tRNS chunk) for rows with alpha, and gives scrambled pixels.
// Such a file's bytes without that chunk, and the colour; nothing for any
// other file.
struct ColourKeyed {
    QByteArray withoutKey;
    quint16 red, green, blue;
};
std::optional<ColourKeyed> sixteenBitColourKey(QIODevice& device)
{
    if (device.size() > kMaxPictureBytes || !device.seek(0) || device.peek(8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
        return std::nullopt;
    auto u32 = [](const QByteArray& b, qsizetype at) {
        return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8 |
               quint8(b[at + 3]);
    };
    auto u16 = [](const QByteArray& b, qsizetype at) { return quint16(quint8(b[at]) << 8 | quint8(b[at + 1])); };
    // Only the chunks' headers are read on the way, each chunk's data
    // skipped; the whole file only for the rare picture that needs it.
    const qint64 size = device.size();
    std::optional<ColourKeyed> keyed;
    bool sixteenBitRgb = false;
    for (qint64 at = 8; at + 12 <= size;) {
        if (!device.seek(at))
            break;
        const QByteArray head = device.read(8);
        if (head.size() != 8)
            break;
        const quint32 length = u32(head, 0);
        if (length > quint64(size - at - 12))
            break;
        const QByteArray type = head.mid(4, 4);
        if (type == "IDAT" || type == "IEND")
            break; // a transparent colour comes before the data
        if (type == "IHDR" && length >= 13) {
            const QByteArray header = device.read(13);
            sixteenBitRgb = header.size() == 13 && header[8] == 16 && header[9] == 2;
        }
        if (type == "tRNS") {
            if (!sixteenBitRgb || length != 6)
                break;
            const QByteArray key = device.read(6);
            if (key.size() != 6 || !device.seek(0))
                break;
            const QByteArray bytes = device.readAll();
            if (bytes.size() != size)
                break;
            keyed = ColourKeyed{bytes.left(at) + bytes.mid(at + 12 + qsizetype(length)), u16(key, 0), u16(key, 2),
                                u16(key, 4)};
            break;
        }
        at += 12 + qint64(length);
    }
    device.seek(0);
    return keyed;
}

Result<MosaicPicture> readPicture(QIODevice& device, const MosaicNeed& need);

// The picture without its transparent colour, then its pixels of that
// colour made transparent.
Result<MosaicPicture> readColourKeyed(const ColourKeyed& keyed, const MosaicNeed& need)
{
    QBuffer buffer;
    buffer.setData(keyed.withoutKey);
    buffer.open(QIODevice::ReadOnly);
    Result<MosaicPicture> read = readPicture(buffer, need);
    if (failed(read))
        return read;
    QImage& image = std::get<MosaicPicture>(read).image;
    image = image.convertToFormat(QImage::Format_RGBA64);
    if (image.isNull())
        return Failure::of(kErrOutOfMemory);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgba64*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x].red() == keyed.red && row[x].green() == keyed.green && row[x].blue() == keyed.blue)
                row[x] = QRgba64::fromRgba64(0, 0, 0, 0);
        }
    }
    return read;
}

// The size of the picture `device` holds, as its header says (a GIF's
// logical screen, which its decoder draws on, before its frame's), without
// decoding it; nothing when no header tells it. Leaves the device at its start.
std::optional<QSize> sizeByHeader(QIODevice& device)
{
    if (std::optional<QSize> header = headerSize(device))
        return header;
    std::optional<QSize> size;
    {
        QImageReader probe(&device);
        if (probe.size().isValid())
            size = probe.size();
    }
    device.seek(0);
    return size;
}

// Reads the picture `device` holds, from its start, for a mosaic of
// `need`; with its `maxSide`, one wider or taller than that by its header is
// refused unread.
Result<MosaicPicture> readPicture(QIODevice& device, const MosaicNeed& need)
{
    if (device.size() > kMaxPictureBytes)
        return pictureFileTooLarge();
    if (need.maxSide > 0) {
        const std::optional<QSize> side = sizeByHeader(device);
        if (!side)
            return Failure{kErrInvalidPicture,
                           std::string(errorDescription(kErrInvalidPicture)) + ": its size is not in its header"};
        if (side->width() > need.maxSide || side->height() > need.maxSide)
            return pictureTooLargeFor(*side, need.maxSide);
    }
    if (const std::optional<ColourKeyed> keyed = sixteenBitColourKey(device))
        return readColourKeyed(*keyed, need);
    preparePictureReading();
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
    // The size as the picture shows, turned.
    const QSize shown =
        size.isValid() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? size.transposed()
                                                                                                 : size;
    // A JPEG decodes at an eighth, a quarter or half its size at a fraction
    // of the cost; a mosaic needs only a few pixels a cell.
    const int scale = size.isValid() && reader.format() == "jpeg" ? jpegReductionFor(shown, need) : 1;
    if (scale == 8) {
        // The quick reader gives no image of a damaged file, nor of kinds it
        // does not take: what it leaves, for whatever reason, Qt's decoder
        // reads from the start, and tells what is wrong.
        if (Result<QImage> image = readJpegEighth(device, reader.transformation()); !failed(image))
            return MosaicPicture{std::get<QImage>(std::move(image)), false, 8, shown, false, true};
        device.seek(0);
        reader.setDevice(&device);
    }
    if (scale > 1)
        reader.setScaledSize(QSize((size.width() + scale - 1) / scale, (size.height() + scale - 1) / scale));
    MosaicPicture picture;
    picture.reduced = scale;
    picture.size = shown;
    picture.animated = reader.format() == "gif" && reader.imageCount() > 1;
    picture.reducible = size.isValid() && reader.format() == "jpeg";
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

Result<MosaicPicture> readMosaicImage(const QString& path, const MosaicNeed& need)
{
    return readMosaicFile(QFile::encodeName(path).toStdString(), need);
}

Result<MosaicPicture> readMosaicFile(const std::string& path, const MosaicNeed& need)
{
    QFile file;
    if (const Status opened = openPictureFile(path, file); failed(opened))
        return failureOf(opened);
    return readPicture(file, need);
}

Result<MosaicPicture> readMosaicImage(const QByteArray& bytes, const MosaicNeed& need)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readPicture(buffer, need);
}

int jpegReductionFor(QSize size, const MosaicNeed& need)
{
    QRect part(QPoint(0, 0), size);
    if (need.crop)
        part &= QRect(need.crop->x, need.crop->y, need.crop->width, need.crop->height);
    const int columns = std::max(1, need.grid.columns), rows = std::max(1, need.grid.rows);
    if (part.isEmpty())
        return 1;
    // The part's middle in the grid's shape.
    double width = part.width(), height = part.height();
    if (width * rows > height * columns)
        width = height * columns / rows;
    else
        height = width * rows / columns;
    for (const int k : {8, 4, 2}) {
        if (std::min(part.width(), part.height()) / k >= kMosaicDecodeSide &&
            width / k >= double(columns) * kMosaicDecodePerCell && height / k >= double(rows) * kMosaicDecodePerCell)
            return k;
    }
    return 1;
}

QSize pictureSize(const MosaicPicture& read)
{
    return read.size.isValid() ? read.size : read.image.size();
}

Status cropInImage(std::optional<Crop>& crop, const MosaicPicture& read)
{
    if (!crop)
        return Done{};
    const QSize size = pictureSize(read);
    const qint64 right = qint64(crop->x) + crop->width, bottom = qint64(crop->y) + crop->height;
    if (crop->x < 0 || crop->y < 0 || crop->width <= 0 || crop->height <= 0 || right > size.width() ||
        bottom > size.height())
        return Failure{kErrInvalidProcedureCall, "Invalid procedure call or argument: the crop reaches outside the "
                                                 "picture, which is " +
                                                     std::to_string(size.width()) + " by " +
                                                     std::to_string(size.height()) + " pixels"};
    // The image's pixels the crop's touch: a reduced pixel stands for the
    // k by k of the picture's it was decoded from.
    const int k = std::max(1, read.reduced);
    const int x0 = crop->x / k, y0 = crop->y / k;
    const int x1 = std::min<qint64>(read.image.width(), (right + k - 1) / k);
    const int y1 = std::min<qint64>(read.image.height(), (bottom + k - 1) / k);
    *crop = Crop{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    return Done{};
}

Result<MosaicPicture> readMosaicImage(const QString& path, int maxSide)
{
    return readMosaicImage(path, MosaicNeed{{}, std::nullopt, maxSide});
}

Result<MosaicPicture> readMosaicFile(const std::string& path, int maxSide)
{
    return readMosaicFile(path, MosaicNeed{{}, std::nullopt, maxSide});
}

Result<MosaicPicture> readMosaicImage(const QByteArray& bytes, int maxSide)
{
    return readMosaicImage(bytes, MosaicNeed{{}, std::nullopt, maxSide});
}

} // namespace tavolin
