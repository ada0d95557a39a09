// Feeds any bytes to the reader of picture headers (the size of a PNG, a GIF's screen or a
// JPEG, judged before decoding) and to the check of a GIF or BMP cut short:
// they must never crash or hang, must leave the device at its start, and wherever Qt's own reader tells a size as well,
// must tell the same one.
#include "picture/picture_header.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstdint>
#include <cstdlib>

// Qt's JPEG reader logs what it finds wrong with each input: nothing to see
// here, and slow.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer buffer;
    buffer.setData(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    buffer.open(QIODevice::ReadOnly);
    const std::optional<QSize> header = tavolin::headerSize(buffer);
    if (buffer.pos() != 0)
        std::abort();
    if (header && (header->width() <= 0 || header->height() <= 0))
        std::abort();
    // The check of a GIF or BMP cut short walks the same bytes.
    (void)tavolin::cutShort(buffer);
    if (buffer.pos() != 0)
        std::abort();
    if (header) {
        QImageReader reader(&buffer);
        const QSize qt = reader.size();
        if (qt.isValid() && (reader.format() == "png" || reader.format() == "jpeg") && qt != *header)
            std::abort();
    }
    return 0;
}
