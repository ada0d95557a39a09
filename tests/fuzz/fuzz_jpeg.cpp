// Feeds any bytes to the quick JPEG reader: it must never crash or hang, and
// must give the same answer however the data is cut into pieces, and read in
// place or from a copy.
#include "mosaic/jpeg_eighth.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto whole = tavolin::decodeJpegEighth(data, size, 1, false);
    {
        std::vector<uint8_t> bytes(data, data + size);
        const auto inPlace = tavolin::decodeJpegEighthInPlace(bytes.data(), bytes.size(), 3, false);
        if (tavolin::failed(inPlace) != tavolin::failed(whole))
            std::abort();
        if (!tavolin::failed(inPlace) &&
            std::get<tavolin::EighthImage>(inPlace).pixels != std::get<tavolin::EighthImage>(whole).pixels)
            std::abort();
    }
    for (int chunks : {2, 7, 64}) {
        const auto cut = tavolin::decodeJpegEighth(data, size, chunks, false);
        if (tavolin::failed(cut) != tavolin::failed(whole))
            std::abort();
        if (tavolin::failed(cut))
            continue;
        const auto& a = std::get<tavolin::EighthImage>(cut);
        const auto& b = std::get<tavolin::EighthImage>(whole);
        if (a.width != b.width || a.height != b.height || a.pixels != b.pixels)
            std::abort();
    }
    return 0;
}
