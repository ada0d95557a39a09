// Feeds any bytes to the decoder of the program's own pictures, as a bitmap
// and as an icon: it must refuse or decode, within its size bounds, with no
// read outside the file and no undefined behaviour.
#include "picture/dib.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QImage& image : {tavolin::decodeBmp(file), tavolin::decodeIco(file)}) {
        if (image.isNull())
            continue;
        if (image.width() < 1 || image.width() > 256 || image.height() < 1 || image.height() > 256)
            std::abort();
        // Read every pixel back, as drawing the picture does.
        quint32 sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += image.pixel(x, y);
        volatile quint32 sink = sum;
        (void)sink;
    }
    return 0;
}
