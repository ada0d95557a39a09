/*
 * Runs the stages in a fixed order, each feeding the next: the headers fill the frame, the layout
 * is worked out on it, the scan is unstuffed into its own buffer, and the coefficients decoded
 * from that are composed into pixels. A stage that fails ends the read with its own reason.
 */
#include "mosaic/jpeg_eighth.h"

// The quick JPEG reader, stage by stage (jpeg_stages.h): the markers and
// tables, the entropy decoding, the reduced transforms.
#include "mosaic/jpeg_stages.h"

#include "base/threads.h"

#include <algorithm>
#include <thread>

namespace tavolin {

using namespace jpeg;

namespace {

Failure notRead(std::string_view why)
{
    return {kErrInvalidPicture, std::string(errorDescription(kErrInvalidPicture)) + ": " + std::string(why)};
}

} // namespace

Result<EighthImage> decodeJpegEighth(const std::uint8_t* data, std::size_t size, int chunks, bool threads)
{
    Frame f;
    if (!readHeaders(data, size, f))
        return notRead(jpeg_reasons::kNotTaken);
    if (!layOut(f))
        return notRead(jpeg_reasons::kLayout);
    std::vector<std::uint8_t> scan;
    std::vector<std::size_t> intervals;
    if (!unstuff(data, size, f.scanStart, scan, intervals))
        return notRead(jpeg_reasons::kRestarts);
    // The padding at the buffer's end is not coded data, so the decoder's length leaves it out.
    const std::size_t scanBytes = scan.size() - kPadding;
    // 2^29 bytes are 2^32 bits, one more than 32 bits can count.
    if (scanBytes >= (std::size_t{1} << 29))
        return notRead(jpeg_reasons::kTooLong); // bit positions are kept in 32 bits
    const Decoder decoder{f, scan.data(), static_cast<std::uint64_t>(scanBytes) * 8};
    if (chunks <= 0) {
        const unsigned processors = processorCount();
        // A 640 KiB scan asks for 10 pieces, or more if its blocks do; 8 processors cut that to 8.
        const std::uint64_t work = std::max<std::uint64_t>(scanBytes / (64 * 1024), f.totalBlocks / 16384);
        chunks = static_cast<int>(std::clamp<std::uint64_t>(work, 1, std::min(processors, 16u)));
    }
    Coefficients coefficients;
    // Without a restart interval, a scan split into several intervals counts as damaged.
    const bool decoded =
        f.restartInterval
            ? decodeIntervals(decoder, intervals, static_cast<std::size_t>(chunks), threads, coefficients)
            : intervals.size() == 1 && decodeWhole(decoder, static_cast<std::size_t>(chunks), threads, coefficients);
    if (!decoded)
        return notRead(jpeg_reasons::kDamaged);
    return compose(f, coefficients);
}

} // namespace tavolin
