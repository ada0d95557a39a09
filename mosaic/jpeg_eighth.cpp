#include "mosaic/jpeg_eighth.h"

// The quick JPEG reader, stage by stage (jpeg_stages.h): the markers and
// tables, the entropy decoding, the reduced transforms.
#include "mosaic/jpeg_stages.h"

#include "base/threads.h"

#include <algorithm>
#include <memory>
#include <thread>

namespace tavolin {

using namespace jpeg;

namespace {

Failure notRead(std::string_view why)
{
    return {kErrInvalidPicture, std::string(errorDescription(kErrInvalidPicture)) + ": " + std::string(why)};
}

// The picture from the scan's data once unstuffed (kPadding zero bytes after
// its `scanBytes`).
Result<EighthImage> decodeScan(const Frame& f, const std::uint8_t* scan, std::size_t scanBytes,
                               const std::vector<std::size_t>& intervals, int chunks, bool threads)
{
    if (scanBytes >= (std::size_t{1} << 29))
        return notRead(jpeg_reasons::kTooLong); // bit positions are kept in 32 bits
    const Decoder decoder{f, scan, static_cast<std::uint64_t>(scanBytes) * 8};
    if (chunks <= 0) {
        const unsigned processors = processorCount();
        const std::uint64_t work = std::max<std::uint64_t>(scanBytes / (64 * 1024), f.totalBlocks / 16384);
        chunks = static_cast<int>(std::clamp<std::uint64_t>(work, 1, std::min(processors, 16u)));
    }
    Coefficients coefficients;
    const bool decoded =
        f.restartInterval
            ? decodeIntervals(decoder, intervals, static_cast<std::size_t>(chunks), threads, coefficients)
            : intervals.size() == 1 && decodeWhole(decoder, static_cast<std::size_t>(chunks), threads, coefficients);
    if (!decoded)
        return notRead(jpeg_reasons::kDamaged);
    return compose(f, coefficients);
}

// The scan unstuffed into a buffer of its own.
Result<EighthImage> decodeCopied(const Frame& f, const std::uint8_t* data, std::size_t size, int chunks,
                                 bool threads)
{
    std::vector<std::size_t> intervals;
    // Left uninitialised but for the padding: the scan is written over it.
    const std::size_t room = size - f.scanStart;
    const auto scan = std::make_unique_for_overwrite<std::uint8_t[]>(room + kPadding);
    const std::optional<std::size_t> scanBytes = unstuff(data, size, f.scanStart, scan.get(), intervals);
    if (!scanBytes)
        return notRead(jpeg_reasons::kRestarts);
    std::memset(scan.get() + *scanBytes, 0, kPadding);
    return decodeScan(f, scan.get(), *scanBytes, intervals, chunks, threads);
}

bool readFrame(const std::uint8_t* data, std::size_t size, Frame& f, std::string_view& why)
{
    if (!readHeaders(data, size, f)) {
        why = jpeg_reasons::kNotTaken;
        return false;
    }
    if (!layOut(f)) {
        why = jpeg_reasons::kLayout;
        return false;
    }
    return true;
}

} // namespace

Result<EighthImage> decodeJpegEighth(const std::uint8_t* data, std::size_t size, int chunks, bool threads)
{
    Frame f;
    std::string_view why;
    if (!readFrame(data, size, f, why))
        return notRead(why);
    return decodeCopied(f, data, size, chunks, threads);
}

Result<EighthImage> decodeJpegEighthInPlace(std::uint8_t* data, std::size_t size, int chunks, bool threads)
{
    Frame f;
    std::string_view why;
    if (!readFrame(data, size, f, why))
        return notRead(why);
    std::vector<std::size_t> intervals;
    std::uint8_t* scan = data + f.scanStart;
    const std::optional<std::size_t> scanBytes = unstuff(data, size, f.scanStart, scan, intervals);
    if (!scanBytes)
        return notRead(jpeg_reasons::kRestarts);
    if (size - f.scanStart - *scanBytes < kPadding) {
        // No room left for the padding: the unstuffed scan is copied out.
        const std::size_t bytes = *scanBytes;
        const auto copy = std::make_unique_for_overwrite<std::uint8_t[]>(bytes + kPadding);
        std::memcpy(copy.get(), scan, bytes);
        std::memset(copy.get() + bytes, 0, kPadding);
        return decodeScan(f, copy.get(), bytes, intervals, chunks, threads);
    }
    std::memset(scan + *scanBytes, 0, kPadding);
    return decodeScan(f, scan, *scanBytes, intervals, chunks, threads);
}

} // namespace tavolin
