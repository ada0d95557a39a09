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
    const QByteArray bytes = device.readAll();
    Result<EighthImage> decoded =
        decodeJpegEighth(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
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
    const QByteArray bytes = device.readAll();
    device.seek(0);
    auto u32 = [&](qsizetype at) {
        return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 |
               quint32(quint8(bytes[at + 2])) << 8 | quint8(bytes[at + 3]);
    };
    auto u16 = [&](qsizetype at) { return quint16(quint8(bytes[at]) << 8 | quint8(bytes[at + 1])); };
    bool sixteenBitRgb = false;
    for (qsizetype at = 8; at + 12 <= bytes.size();) {
        const quint32 length = u32(at);
        if (length > quint32(bytes.size() - at - 12))
            return std::nullopt;
        const QByteArray type = bytes.mid(at + 4, 4);
        if (type == "IDAT" || type == "IEND")
            return std::nullopt; // a transparent colour comes before the data
        if (type == "IHDR" && length >= 13)
            sixteenBitRgb = bytes[at + 16] == 16 && bytes[at + 17] == 2;
        if (type == "tRNS") {
            if (!sixteenBitRgb || length != 6)
                return std::nullopt;
            return ColourKeyed{bytes.left(at) + bytes.mid(at + 12 + qsizetype(length)), u16(at + 8), u16(at + 10),
                               u16(at + 12)};
        }
        at += 12 + qsizetype(length);
    }
    return std::nullopt;
}

Result<MosaicPicture> readPicture(QIODevice& device, int maxSide = 0);

// The picture without its transparent colour, then its pixels of that
// colour made transparent.
Result<MosaicPicture> readColourKeyed(const ColourKeyed& keyed, int maxSide)
{
    QBuffer buffer;
    buffer.setData(keyed.withoutKey);
    buffer.open(QIODevice::ReadOnly);
    Result<MosaicPicture> read = readPicture(buffer, maxSide);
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

// Reads the picture `device` holds, from its start, for a mosaic; with
// `maxSide`, one wider or taller than that by its header is refused unread.
Result<MosaicPicture> readPicture(QIODevice& device, int maxSide)
{
    if (device.size() > kMaxPictureBytes)
        return pictureFileTooLarge();
    if (maxSide > 0) {
        const std::optional<QSize> side = sizeByHeader(device);
        if (!side)
            return Failure{kErrInvalidPicture,
                           std::string(errorDescription(kErrInvalidPicture)) + ": its size is not in its header"};
        if (side->width() > maxSide || side->height() > maxSide)
            return pictureTooLargeFor(*side, maxSide);
    }
    if (const std::optional<ColourKeyed> keyed = sixteenBitColourKey(device))
        return readColourKeyed(*keyed, maxSide);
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
    if (maxSide > 0 && size.isValid() && (size.width() > maxSide || size.height() > maxSide))
        return pictureTooLargeFor(size, maxSide);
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
        // The quick reader gives no image of a damaged file, nor of kinds it
        // does not take: what it leaves, for whatever reason, Qt's decoder
        // reads from the start, and tells what is wrong.
        if (Result<QImage> image = readJpegEighth(device, reader.transformation()); !failed(image))
            return MosaicPicture{std::get<QImage>(std::move(image)), false, 8};
        device.seek(0);
        reader.setDevice(&device);
    }
    if (scale > 1)
        reader.setScaledSize(QSize((size.width() + scale - 1) / scale, (size.height() + scale - 1) / scale));
    MosaicPicture picture;
    picture.reduced = scale;
    picture.animated = reader.format() == "gif" && reader.imageCount() > 1;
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

Result<MosaicPicture> readMosaicImage(const QString& path, int maxSide)
{
    return readMosaicFile(QFile::encodeName(path).toStdString(), maxSide);
}

Result<MosaicPicture> readMosaicFile(const std::string& path, int maxSide)
{
    QFile file;
    if (const Status opened = openPictureFile(path, file); failed(opened))
        return failureOf(opened);
    return readPicture(file, maxSide);
}

Result<MosaicPicture> readMosaicImage(const QByteArray& bytes, int maxSide)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readPicture(buffer, maxSide);
}

} // namespace tavolin
