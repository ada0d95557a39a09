// The quick JPEG reader against libjpeg itself: the same pixels as libjpeg's
// own decoding at 1/8, whatever the data is cut into, and no image for what
// it leaves to the usual decoder.
#include "mosaic/jpeg_eighth.h"
#include "mosaic/mosaic.h"

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace tavolin;

namespace {

// Says which settings encode() gives libjpeg. Kinds that set no sampling of their own and stay in
// YCbCr (Yuv420, Progressive, Restarts, Arithmetic) keep libjpeg's default, chroma halved both
// ways.
enum class Kind { Grey, Yuv444, Yuv422, Yuv440, Yuv420, Optimised, Progressive, Restarts, Arithmetic, Rgb, Cmyk };

// One picture to encode. It stays an aggregate, so tests can write just {kind, width, height} and
// take the defaults for the rest.
struct Made {
    Kind kind;
    int width, height;
    bool greyContent = false; // equal R, G and B: chroma is flat
    int quality = 85;
};

// A photo-like picture: colour ramps with fine noise.
std::vector<unsigned char> picture(const Made& m)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(m.width) * m.height * 3);
    // The fixed seed and the plain remainder below give the same noise on every run and with any
    // standard library, so a failure can be repeated.
    std::mt19937 random(12);
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            const int n = static_cast<int>(random() % 24);
            unsigned char* p = &rgb[(static_cast<size_t>(y) * m.width + x) * 3];
            // The sum can pass 255 and then wraps instead of clamping: at x = 1000 of 1001 the
            // ramp gives 254, and noise of 23 makes 277, stored as 21. The bright edge therefore
            // holds hard jumps as well as fine noise. Red is written first because grey content
            // copies it into the other two.
            p[0] = static_cast<unsigned char>((x * 255 / m.width + n) & 255);
            p[1] = static_cast<unsigned char>(m.greyContent ? p[0] : (y * 255 / m.height + n) & 255);
            p[2] = static_cast<unsigned char>(m.greyContent ? p[0] : ((x + y) * 255 / (m.width + m.height) + n) & 255);
        }
    }
    return rgb;
}

// Compresses picture(m) in memory with libjpeg. The calls follow the order libjpeg needs: input
// format, defaults, changes to those defaults, start, rows, finish. The kind is applied after the
// defaults, which would otherwise overwrite it.
std::vector<unsigned char> encode(const Made& m)
{
    std::vector<unsigned char> rgb = picture(m);
    jpeg_compress_struct c{};
    jpeg_error_mgr error{};
    // The standard handler ends the process on a fatal error, so no call below returns a failure
    // to check.
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // Starting from a null pointer and size 0, libjpeg allocates the buffer itself and leaves it
    // to the caller to free.
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = static_cast<JDIMENSION>(m.width);
    c.image_height = static_cast<JDIMENSION>(m.height);
    const bool cmyk = m.kind == Kind::Cmyk;
    // Both input fields must be set before jpeg_set_defaults, which picks the colour space of the
    // file from them: YCbCr for RGB input, CMYK for CMYK.
    c.input_components = cmyk ? 4 : 3;
    c.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&c);
    // TRUE keeps the quantisation steps within the 255 that baseline allows. Quality 5 scales the
    // base tables by 5000 / 5 = 1000 percent, so a step of 99 would become 990 and is held at 255.
    jpeg_set_quality(&c, m.quality, TRUE);
    // Only luma is changed, as both chroma components stay at 1 by 1 and the factors count
    // relative to each other: (2, 1) halves chroma across, (1, 2) halves it down, (1, 1) leaves it
    // whole.
    auto sampling = [&](int h, int v) {
        c.comp_info[0].h_samp_factor = h;
        c.comp_info[0].v_samp_factor = v;
    };
    switch (m.kind) {
    case Kind::Grey: jpeg_set_colorspace(&c, JCS_GRAYSCALE); break;
    case Kind::Yuv444: sampling(1, 1); break;
    case Kind::Yuv422: sampling(2, 1); break;
    case Kind::Yuv440: sampling(1, 2); break;
    case Kind::Yuv420: break;
    case Kind::Optimised:
        c.optimize_coding = TRUE;
        sampling(1, 1);
        break;
    case Kind::Progressive: jpeg_simple_progression(&c); break;
    // The interval counts MCUs, which are 16 by 16 pixels at this sampling. A picture of 320 by
    // 240 has 20 * 15 = 300 of them, so 75 intervals with 74 markers between them.
    case Kind::Restarts: c.restart_interval = 4; break;
    case Kind::Arithmetic: c.arith_code = TRUE; break;
    case Kind::Rgb: jpeg_set_colorspace(&c, JCS_RGB); break;
    case Kind::Cmyk: break;
    }
    jpeg_start_compress(&c, TRUE);
    // Four bytes a pixel is enough for CMYK; the three-component kinds use only the front of the
    // row.
    std::vector<unsigned char> row(static_cast<size_t>(m.width) * 4);
    while (c.next_scanline < c.image_height) {
        const unsigned char* from = &rgb[static_cast<size_t>(c.next_scanline) * m.width * 3];
        // k % 3 fills the fourth CMYK component with a copy of the first, as the picture has only
        // three channels.
        for (int x = 0; x < m.width; ++x)
            for (int k = 0; k < c.input_components; ++k)
                row[static_cast<size_t>(x * c.input_components + k)] = from[3 * x + k % 3];
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    // Finishing flushes the last bytes and sets out and outSize to their final values, so the copy
    // must come after it and before the free.
    jpeg_finish_compress(&c);
    std::vector<unsigned char> bytes(out, out + outSize);
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
}

// libjpeg's decoding at 1/8, as Qt asks for it (its default upsampling; at
// an eighth, chroma halved both ways comes from a 2-by-2 inverse DCT of each
// block, the rest repeated).
EighthImage reference(const std::vector<unsigned char>& bytes, bool fancy = true)
{
    jpeg_decompress_struct d{};
    jpeg_error_mgr error{};
    d.err = jpeg_std_error(&error);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d, TRUE);
    // The scale has to be set after the header is read and before decompression starts, which
    // works out the output size from it. Sizes round up: 1001 by 777 becomes 126 by 98, and 1 by 1
    // stays 1 by 1.
    d.scale_num = 1;
    d.scale_denom = 8;
    d.do_fancy_upsampling = fancy ? TRUE : FALSE;
    // Asking for RGB makes grey files come out with three channels too, which the row size and the
    // packing below count on.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    EighthImage image;
    image.width = static_cast<int>(d.output_width);
    image.height = static_cast<int>(d.output_height);
    std::vector<unsigned char> row(d.output_width * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&d, &r, 1);
        for (JDIMENSION x = 0; x < d.output_width; ++x)
            image.pixels.push_back(0xFF000000u | row[3 * x] << 16 | row[3 * x + 1] << 8 | row[3 * x + 2]);
    }
    // libjpeg treats finishing before every row is read as an error, so the loop above must run to
    // the end.
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return image;
}

// The image, or nothing when the quick reader does not read the file.
std::optional<EighthImage> decode(const std::vector<unsigned char>& bytes, int chunks = 0, bool threads = true)
{
    Result<EighthImage> read = decodeJpegEighth(bytes.data(), bytes.size(), chunks, threads);
    if (failed(read))
        return std::nullopt;
    return std::get<EighthImage>(std::move(read));
}

// The largest difference in any channel, and the mean over all channels.
std::pair<int, double> difference(const EighthImage& a, const EighthImage& b)
{
    // Walks the pixels of a and indexes b alike, so callers check first that the sizes match.
    // Alpha is not compared, and an empty image would make the mean 0 / 0.
    int most = 0;
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            // The channels become int before subtracting, as an unsigned difference would wrap
            // below zero.
            const int d = std::abs(int((a.pixels[i] >> shift) & 255) - int((b.pixels[i] >> shift) & 255));
            most = std::max(most, d);
            sum += d;
        }
    }
    return {most, sum / (3.0 * double(a.pixels.size()))};
}

class ReadsLikeLibjpeg : public ::testing::TestWithParam<Made> {};

} // namespace

TEST_P(ReadsLikeLibjpeg, AtAnEighth)
{
    const Made& m = GetParam();
    const std::vector<unsigned char> bytes = encode(m);
    const std::optional<EighthImage> image = decode(bytes);
    ASSERT_TRUE(image);
    const EighthImage expected = reference(bytes);
    ASSERT_EQ(image->width, expected.width);
    ASSERT_EQ(image->height, expected.height);
    const auto [most, mean] = difference(*image, expected);
    // Chroma halved both ways comes from a 2-by-2 inverse DCT in libjpeg's
    // own fixed point, so it is bit for bit libjpeg's too.
    EXPECT_EQ(most, 0) << "mean difference " << mean;
    // Without fancy upsampling libjpeg gives the same at an eighth.
    EXPECT_EQ(reference(bytes, false).pixels, expected.pixels);
    // Read where the bytes lie (unstuffed in place, or copied out when the
    // file leaves no room for the padding), the same picture.
    std::vector<unsigned char> overwritten = bytes;
    const Result<EighthImage> inPlace = decodeJpegEighthInPlace(overwritten.data(), overwritten.size());
    ASSERT_FALSE(failed(inPlace));
    EXPECT_EQ(std::get<EighthImage>(inPlace).pixels, image->pixels);
}

// 1001 by 777 is no multiple of 8 or 16, so the last blocks are only partly picture. At 4:2:0, 9
// by 17 takes two MCUs, one above the other, for an output of 2 by 3 pixels. Restarts at 64 by 16
// is exactly one interval of four MCUs, so it declares an interval but holds no marker. Qualities
// 5 and 100 try the coarsest and finest steps.
INSTANTIATE_TEST_SUITE_P(Kinds, ReadsLikeLibjpeg,
                         ::testing::Values(Made{Kind::Grey, 1001, 777}, Made{Kind::Yuv444, 1001, 777},
                                           Made{Kind::Yuv422, 1001, 777}, Made{Kind::Yuv440, 1001, 777},
                                           Made{Kind::Yuv420, 1001, 777, true}, Made{Kind::Yuv420, 1001, 777},
                                           Made{Kind::Optimised, 640, 480}, Made{Kind::Yuv444, 1, 1},
                                           Made{Kind::Yuv420, 9, 17, true}, Made{Kind::Grey, 8, 8},
                                           Made{Kind::Yuv444, 300, 200, false, 100},
                                           Made{Kind::Yuv420, 300, 200, true, 5},
                                           Made{Kind::Restarts, 1001, 777, true}, Made{Kind::Restarts, 64, 16, true},
                                           Made{Kind::Yuv420, 9, 17}, Made{Kind::Yuv420, 300, 200, false, 100},
                                           Made{Kind::Yuv420, 300, 200, false, 5}, Made{Kind::Restarts, 1001, 777},
                                           Made{Kind::Restarts, 64, 16}));

TEST(JpegEighth, MosaicsThroughItAreThoseOfLibjpeg)
{
    // Five plain pictures on white; photo-like pictures at 4:2:0, where the
    // chroma is read by its quarters.
    std::vector<Swatch> swatches;
    // Each swatch is a square of 14 pixels a side, from 4 to 17, numbered from 0 by the size of
    // the list before it is added.
    for (std::uint32_t colour : {0xC02020u, 0x2040C0u, 0x30A030u, 0x202020u, 0xE0C040u}) {
        std::vector<std::uint32_t> cell(kMosaicDetail * kMosaicDetail, 0xFFFFFFFFu);
        for (int y = 4; y < 18; ++y)
            for (int x = 4; x < 18; ++x)
                cell[static_cast<size_t>(y * kMosaicDetail + x)] = 0xFF000000u | colour;
        swatches.push_back(swatchOf(static_cast<int>(swatches.size()),
                                    {cell.data(), kMosaicDetail, kMosaicDetail, kMosaicDetail, false}, 0xFFFFFF));
    }
    for (const Made& m : {Made{Kind::Yuv420, 2400, 1800}, Made{Kind::Restarts, 2000, 2000, false, 60}}) {
        const std::vector<unsigned char> bytes = encode(m);
        const std::optional<EighthImage> quick = decode(bytes);
        ASSERT_TRUE(quick);
        const EighthImage slow = reference(bytes);
        // Both counts divide 120, giving 12 by 10 and 15 by 8 cells, so the same image is sampled
        // on two different grids.
        for (int columns : {12, 15}) {
            auto mosaic = [&](const EighthImage& image) {
                // The view only points into the image's pixels. Rows are packed without padding,
                // so the stride equals the width.
                const PixelView view{image.pixels.data(), image.width, image.height,
                                     static_cast<size_t>(image.width), false};
                return makeMosaic(view, columns, 120 / columns, swatches, false, 0xFFFFFF);
            };
            EXPECT_EQ(mosaic(*quick), mosaic(slow)) << columns;
        }
    }
}

TEST(JpegEighth, AnyCutOfTheDataGivesTheSameImage)
{
    for (const Made& m : {Made{Kind::Yuv420, 1200, 900}, Made{Kind::Grey, 700, 500, false, 10},
                          Made{Kind::Yuv444, 333, 77, false, 100}, Made{Kind::Restarts, 1200, 900}}) {
        const std::vector<unsigned char> bytes = encode(m);
        // One piece on the calling thread is the yardstick for every other cut.
        const std::optional<EighthImage> whole = decode(bytes, 1, false);
        ASSERT_TRUE(whole);
        // The counts run past what the smallest picture holds: 333 by 77 at 4:4:4 is 42 * 10 = 420
        // MCUs, fewer than 500.
        for (int chunks : {2, 3, 7, 16, 61, 500}) {
            for (bool threads : {false, true}) {
                const std::optional<EighthImage> cut = decode(bytes, chunks, threads);
                ASSERT_TRUE(cut) << chunks;
                EXPECT_EQ(cut->pixels, whole->pixels) << chunks << (threads ? " on threads" : "");
            }
        }
    }
}

// What it does not read, it says why: a kind it does not take, or data
// that ends or breaks off where the picture goes on.
TEST(JpegEighth, TellsWhyItDoesNotRead)
{
    const std::vector<unsigned char> good = encode({Kind::Yuv420, 320, 240});
    std::vector<unsigned char> ended = good;
    // Two bytes in the middle of the coded data, turned into the marker that ends it.
    ended[good.size() / 2] = 0xFF;
    ended[good.size() / 2 + 1] = 0xD9;
    // A frame header that claims 65535 by 65535 pixels.
    std::vector<unsigned char> huge = good;
    const unsigned char frame[] = {0xFF, 0xC0};
    const auto sof = std::search(huge.begin(), huge.end(), std::begin(frame), std::end(frame));
    ASSERT_NE(sof, huge.end());
    std::fill(sof + 5, sof + 9, 0xFF);
    std::vector<unsigned char> swapped = encode({Kind::Restarts, 320, 240});
    const unsigned char first[] = {0xFF, 0xD0};
    const auto rst = std::search(swapped.begin() + 2, swapped.end(), std::begin(first), std::end(first));
    ASSERT_NE(rst, swapped.end());
    rst[1] = 0xD3;
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        std::string_view reason;
    } cases[] = {
        {"progressive", encode({Kind::Progressive, 320, 240}), jpeg_reasons::kNotTaken},
        {"arithmetic", encode({Kind::Arithmetic, 320, 240}), jpeg_reasons::kNotTaken},
        {"CMYK", encode({Kind::Cmyk, 320, 240}), jpeg_reasons::kNotTaken},
        {"text", {'h', 'e', 'l', 'l', 'o'}, jpeg_reasons::kNotTaken},
        {"over the pixel limit", huge, jpeg_reasons::kLayout},
        {"restart markers out of order", swapped, jpeg_reasons::kRestarts},
        {"cut in its data", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)},
         jpeg_reasons::kDamaged},
        {"ended in its data", ended, jpeg_reasons::kDamaged},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> overwritten = c.bytes;
        for (const Result<EighthImage>& read :
             {decodeJpegEighth(c.bytes.data(), c.bytes.size()),
              decodeJpegEighthInPlace(overwritten.data(), overwritten.size())}) {
            ASSERT_TRUE(failed(read)) << c.name;
            EXPECT_EQ(failureOf(read).number, kErrInvalidPicture) << c.name;
            EXPECT_EQ(failureOf(read).description, "Invalid picture: " + std::string(c.reason)) << c.name;
        }
    }
}

TEST(JpegEighth, LeavesToTheUsualDecoderWhatItDoesNotRead)
{
    // Rgb is tried only here, a sequential Huffman file like those that are read, but stored
    // without conversion to YCbCr.
    for (Kind kind : {Kind::Progressive, Kind::Arithmetic, Kind::Rgb, Kind::Cmyk})
        EXPECT_FALSE(decode(encode({kind, 320, 240}))) << int(kind);

    for (Kind kind : {Kind::Yuv420, Kind::Restarts}) {
        const std::vector<unsigned char> good = encode({kind, 320, 240});
        // The whole file must decode first, or the refusals below would not show that the cut
        // caused them.
        ASSERT_TRUE(decode(good));
        // Cut short in the middle of its data.
        for (size_t keep : {size_t{0}, size_t{3}, good.size() / 2, good.size() - 40}) {
            // The lengths cover no data at all, an end inside the headers, an end halfway, and one
            // that loses just the last 40 bytes, end marker included.
            const std::vector<unsigned char> cut(good.begin(), good.begin() + static_cast<long>(keep));
            for (int chunks : {1, 5})
                EXPECT_FALSE(decode(cut, chunks)) << keep;
        }
    }
    // Restart markers out of their order.
    std::vector<unsigned char> swapped = encode({Kind::Restarts, 320, 240});
    const unsigned char first[] = {0xFF, 0xD0};
    const auto rst = std::search(swapped.begin() + 2, swapped.end(), std::begin(first), std::end(first));
    ASSERT_NE(rst, swapped.end());
    rst[1] = 0xD3;
    EXPECT_FALSE(decode(swapped));
    // Not a JPEG at all.
    const std::vector<unsigned char> text{'h', 'e', 'l', 'l', 'o'};
    EXPECT_FALSE(decode(text));
}
