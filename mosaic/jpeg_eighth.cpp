#include "mosaic/jpeg_eighth.h"

// The quick JPEG reader, stage by stage (jpeg_stages.h): the markers and
// tables, the entropy decoding, the reduced transforms.
#include "mosaic/jpeg_stages.h"

#include "base/threads.h"

#include <algorithm>
#include <new>
#include <optional>
#include <thread>

namespace tavolin {

using namespace jpeg;

std::optional<EighthImage> decodeJpegEighth(const std::uint8_t* data, std::size_t size, int chunks, bool threads)
{
    Frame f;
    if (!readHeaders(data, size, f) || !layOut(f))
        return std::nullopt;
    try {
        std::vector<std::uint8_t> scan;
        std::vector<std::size_t> intervals;
        if (!unstuff(data, size, f.scanStart, scan, intervals))
            return std::nullopt;
        const std::size_t scanBytes = scan.size() - kPadding;
        if (scanBytes >= (std::size_t{1} << 29))
            return std::nullopt; // bit positions are kept in 32 bits
        const Decoder decoder{f, scan.data(), static_cast<std::uint64_t>(scanBytes) * 8};
        if (chunks <= 0) {
            const unsigned processors = processorCount();
            const std::uint64_t work = std::max<std::uint64_t>(scanBytes / (64 * 1024), f.totalBlocks / 16384);
            chunks = static_cast<int>(std::clamp<std::uint64_t>(work, 1, std::min(processors, 16u)));
        }
        Coefficients coefficients;
        const bool decoded = f.restartInterval ? decodeIntervals(decoder, intervals, static_cast<std::size_t>(chunks),
                                                                 threads, coefficients)
                                               : intervals.size() == 1 &&
                                                     decodeWhole(decoder, static_cast<std::size_t>(chunks), threads,
                                                                 coefficients);
        if (!decoded)
            return std::nullopt;
        return compose(f, coefficients);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace tavolin
