#pragma once

#include "base/failure.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavolin {

// A JPEG read at an eighth of its size each way: one pixel for each 8-by-8
// block of the picture, the block's mean (its DC coefficient), as libjpeg
// scaling by 1/8 gives it, bit for bit. Chroma halved both ways (4:2:0) is
// read as libjpeg reads it there, by a 2-by-2 inverse DCT of each chroma
// block (the means of its quarters, so colour changes within the 2-by-2
// pixels it covers); chroma halved one way only is repeated over the pixels
// it covers.
struct EighthImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xFFRRGGBB, row after row, no padding
};

// Reads the commonest JPEGs that way, quickly: baseline or extended
// sequential, Huffman coded, 8-bit, one scan holding every component, grey or
// YCbCr with the chroma at full size, halved across, halved down or both,
// with or without restart markers, at most kMaxMosaicPixels pixels.
//
// The entropy-coded data is cut into `chunks` pieces that are decoded side by
// side (on threads if `threads`): each piece after the first starts at a guess
// of where a block begins, and the decoding of the piece before it, carried
// on past its end, finds where the guess falls into step with the true block
// boundaries (Huffman codes fall into step after a few blocks). Whatever the
// cut, the result is that of decoding the data from start to end. With
// restart markers, `chunks` groups of whole intervals are decoded instead. A
// `chunks` of 0 takes one piece a processor for large files.
//
// Any other file, or a damaged one, gives no image but the failure that says
// which (481 Invalid picture and why): the caller decodes it the usual way,
// which reports what is wrong to the user. Memory that runs short is thrown
// as std::bad_alloc, to the command's boundary.
Result<EighthImage> decodeJpegEighth(const std::uint8_t* data, std::size_t size, int chunks = 0,
                                     bool threads = true);

// The same, reading the file's bytes where they lie: the bytes of the
// scan and after it are overwritten (the scan is unstuffed in place, which
// spares a copy of it); the headers are left as they were.
Result<EighthImage> decodeJpegEighthInPlace(std::uint8_t* data, std::size_t size, int chunks = 0,
                                            bool threads = true);

// The reasons decodeJpegEighth gives.
namespace jpeg_reasons {
inline constexpr std::string_view kNotTaken = "not a JPEG the quick reader takes";
inline constexpr std::string_view kLayout = "its size or sampling is not one the quick reader takes";
inline constexpr std::string_view kRestarts = "its restart markers are out of order";
inline constexpr std::string_view kTooLong = "its scan is longer than the quick reader takes";
inline constexpr std::string_view kDamaged = "its coded data is damaged or cut short";
} // namespace jpeg_reasons

} // namespace tavolin
