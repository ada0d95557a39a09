// The quick JPEG reader's last stage: the reduced inverse transforms, each
// block's mean (1-by-1) or its quarters' means (2-by-2, for chroma), made
// into the picture at an eighth.
#include "mosaic/jpeg_stages.h"

namespace tavolin::jpeg {

namespace {

inline std::uint8_t clampSample(int v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// The samples of a block at 1/8: its mean, dequantised and level shifted,
// rounded as a decoder's 1-by-1 inverse DCT rounds it.
inline std::uint8_t eighthSample(std::int32_t prediction, std::int32_t quant)
{
    const std::int32_t coefficient = static_cast<std::int16_t>(prediction);
    const std::int32_t value = coefficient * quant;
    return clampSample(((value + 4) >> 3) + 128);
}

// The means of a chroma block's four quarters, from its DC coefficient
// (dequantised) and the terms of its other coefficients, level shifted:
// [top left, top right, bottom left, bottom right], libjpeg's to the bit.
inline std::array<std::uint8_t, 4> quarterSamples(std::int32_t dc, const QuarterTerms& t)
{
    std::array<std::uint8_t, 4> out{};
    constexpr int shift = kConstBits + kPassBits + 3 + 2;
    for (std::size_t r = 0; r < 2; ++r) {
        const std::int64_t even = (std::int64_t{4} * dc + t.lead[r]) * (std::int64_t{1} << (kConstBits + 2));
        out[r * 2] = clampSample(static_cast<int>(descale(even + t.odd[r], shift)) + 128);
        out[r * 2 + 1] = clampSample(static_cast<int>(descale(even - t.odd[r], shift)) + 128);
    }
    return out;
}


} // namespace

EighthImage compose(const Frame& f, const Coefficients& coefficients)
{
    EighthImage image;
    image.width = (f.width + 7) / 8;
    image.height = (f.height + 7) / 8;
    const auto w = static_cast<std::size_t>(image.width), h = static_cast<std::size_t>(image.height);
    image.pixels.resize(w * h);
    RunReader<QuarterTerms> quarters(coefficients.quarters);
    std::array<std::uint32_t, 3> prediction{}; // wraps as the coefficient's 16 bits do
    std::array<std::int32_t, 3> quant{};
    for (int c = 0; c < f.componentCount; ++c)
        quant[c] = f.quant[f.components[c].quant][0];
    // Where each luma block of an MCU lands, from the MCU's first pixel.
    std::array<std::size_t, 6> lumaX{}, lumaY{};
    for (int b = 0; b < f.h0 * f.v0; ++b) {
        lumaX[b] = static_cast<std::size_t>(b % f.h0);
        lumaY[b] = static_cast<std::size_t>(b / f.h0);
    }
    // YCbCr to RGB as JFIF defines it, in 16-bit fixed point.
    constexpr int kShift = 16;
    constexpr std::int32_t kHalf = 1 << (kShift - 1);
    auto fix = [](double x) { return static_cast<std::int32_t>(x * (1 << kShift) + 0.5); };
    std::array<int, 256> crR{}, cbB{};
    std::array<std::int32_t, 256> crG{}, cbG{};
    for (int i = 0; i < 256; ++i) {
        const int x = i - 128;
        crR[i] = (fix(1.40200) * x + kHalf) >> kShift;
        cbB[i] = (fix(1.77200) * x + kHalf) >> kShift;
        crG[i] = -fix(0.71414) * x;
        cbG[i] = -fix(0.34414) * x + kHalf;
    }
    auto rgb = [&](int yy, int u, int v) {
        const std::uint32_t r = clampSample(yy + crR[v]);
        const std::uint32_t g = clampSample(yy + ((cbG[u] + crG[v]) >> kShift));
        const std::uint32_t b = clampSample(yy + cbB[u]);
        return 0xFF000000u | r << 16 | g << 8 | b;
    };
    RunReader<std::int16_t> diffs(coefficients.diffs);
    const int lumaBlocks = f.componentCount == 1 ? 1 : f.h0 * f.v0;
    std::size_t mcu = 0;
    for (int my = 0; my < f.mcusDown; ++my) {
        for (int mx = 0; mx < f.mcusAcross; ++mx, ++mcu) {
            if (f.restartInterval && mcu % f.restartInterval == 0)
                prediction = {}; // each interval starts afresh
            const auto x0 = static_cast<std::size_t>(mx * f.h0), y0 = static_cast<std::size_t>(my * f.v0);
            // The MCU's samples: its luma blocks' means, and its chroma (one
            // sample a component, or with quarters one a luma block).
            std::array<std::uint8_t, 4> luma{}, cb{}, cr{};
            for (int b = 0; b < f.blocksPerMcu; ++b) {
                const int c = f.componentOfBlock[b];
                prediction[c] += static_cast<std::uint32_t>(static_cast<std::int32_t>(diffs.next()));
                if (c != 0 && f.quarters) {
                    const std::int32_t dc = static_cast<std::int16_t>(prediction[c] & 0xFFFF) * quant[c];
                    (c == 1 ? cb : cr) = quarterSamples(dc, quarters.next());
                    continue;
                }
                const std::uint8_t sample =
                    eighthSample(static_cast<std::int32_t>(prediction[c] & 0xFFFF), quant[c]);
                if (c == 0)
                    luma[static_cast<std::size_t>(b)] = sample;
                else
                    (c == 1 ? cb : cr)[0] = sample;
            }
            for (int b = 0; b < lumaBlocks; ++b) {
                const std::size_t x = x0 + lumaX[b], y = y0 + lumaY[b];
                if (x >= w || y >= h)
                    continue;
                const int yy = luma[static_cast<std::size_t>(b)];
                // With quarters the chroma's quarters lie as the luma blocks do.
                const std::size_t q = f.quarters ? lumaY[b] * 2 + lumaX[b] : 0;
                image.pixels[y * w + x] = f.componentCount == 1 ? 0xFF000000u | 0x010101u * static_cast<std::uint32_t>(yy)
                                                                : rgb(yy, cb[q], cr[q]);
            }
        }
    }
    return image;
}

} // namespace tavolin::jpeg
