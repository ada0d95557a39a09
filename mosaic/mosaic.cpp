#include "mosaic/mosaic.h"

// Colours, swatches and the recognition of a picture the program drew by
// its hash (mosaic.h); making a mosaic is in make_mosaic.cpp.

#include "mosaic/mosaic_bins.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

namespace tavolin {

using namespace bins;

OkLab okLabFromSrgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const auto& lin = linearTable();
    return okLabFromLinear(lin[r], lin[g], lin[b]);
}

// Works in two passes, as the distances can't be taken before the mean is known; the colours are
// kept from the first pass so that no pixel is converted twice.
double spreadOf(const PixelView& picture)
{
    std::vector<std::pair<Lab, double>> opaque; // each pixel's colour and alpha
    double weight = 0;
    Lab mean, c;
    std::uint32_t last = 0; // the colour `c` is of (a picture's runs of one colour are turned once)
    bool any = false;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* row = picture.pixels + picture.stride * static_cast<size_t>(y);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = row[x];
            const double a = picture.hasAlpha ? static_cast<double>(p >> 24) / 255.0 : 1.0;
            // A wholly transparent pixel would weigh nothing, so it is left out before its colour
            // is converted or stored.
            if (a <= 0)
                continue;
            // `any` covers the first pixel: `last` starts as 0, which is also black, and a black
            // first pixel would otherwise pass for one already converted.
            if (!any || (p & 0xFFFFFF) != last) {
                c = labFromSrgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
                last = p & 0xFFFFFF, any = true;
            }
            opaque.emplace_back(c, a);
            weight += a, mean.L += c.L * a, mean.a += c.a * a, mean.b += c.b * a;
        }
    }
    // Nothing visible, or no pixels at all: there is no mean to divide out, and the spread is 0.
    if (weight <= 0)
        return 0;
    mean = {mean.L / weight, mean.a / weight, mean.b / weight};
    double spread = 0;
    for (const auto& [c, a] : opaque)
        spread += deltaE(c, mean) * a;
    return spread / weight;
}

std::optional<std::uint32_t> backgroundNamed(std::string_view name)
{
    if (name == "light")
        return kLightBackground;
    if (name == "dark")
        return kDarkBackground;
    // Exactly a hash and six digits, so the colour fits 24 bits and short forms such as "#FFF" are
    // refused.
    if (name.size() != 7 || name[0] != '#')
        return std::nullopt;
    std::uint32_t colour = 0;
    for (char c : name.substr(1)) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return std::nullopt;
        // Each digit pushes the earlier ones up four bits: "#202124" goes 0x2, 0x20, 0x202 and
        // ends as 0x202124, the same value as "dark".
        colour = colour << 4 | static_cast<std::uint32_t>(digit);
    }
    return colour;
}

// Reads every pixel of the picture, with neither the cut nor the step binsOf uses.
OkLab meanColour(const PixelView& picture, std::uint32_t background)
{
    float bg[3];
    linearBackground(background, bg);
    Sum sum;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* row = picture.pixels + picture.stride * static_cast<size_t>(y);
        for (int x = 0; x < picture.width; ++x)
            addPixel(sum, row[x], picture.hasAlpha, bg, background);
    }
    // A picture without pixels shows nothing but the background, so that is its mean.
    if (sum.n == 0)
        return okLabFromLinear(bg[0], bg[1], bg[2]);
    return okLabFromLinear(static_cast<float>(sum.r / sum.n), static_cast<float>(sum.g / sum.n),
                           static_cast<float>(sum.b / sum.n));
}

namespace {

// A cell's 8-bit values hashed eight at a time, each word multiplied in
// and rotated (as xxHash's rounds do), every bit then stirred into every
// other (MurmurHash3's finish).
struct CellHash {
    std::uint64_t h = 0x9e3779b97f4a7c15u, word = 0;
    int filled = 0;
    void add(std::uint64_t byte)
    {
        word |= byte << (8 * filled);
        if (++filled == 8)
            mix();
    }
    void mix()
    {
        h ^= word * 0xc2b2ae3d27d4eb4fu;
        h = ((h << 31) | (h >> 33)) * 0x9e3779b185ebca87u;
        word = 0, filled = 0;
    }
    std::uint64_t done()
    {
        if (filled)
            mix();
        std::uint64_t x = h;
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdu;
        x ^= x >> 33;
        x *= 0xc4ceb9fe1a85ec53u;
        x ^= x >> 33;
        return x;
    }
};

// Whether a cell's swatch can be made without bins: one pixel a bin, each
// opaque.
bool isPlainCell(const PixelView& cell)
{
    return cell.pixels && cell.width == kMosaicDetail && cell.height == kMosaicDetail && !cell.hasAlpha;
}

} // namespace

std::optional<std::uint64_t> detailHash(const std::vector<float>& detail)
{
    if (detail.size() != static_cast<size_t>(kMosaicDetail) * kMosaicDetail * 3)
        return std::nullopt;
    const auto& lin = linearTable();
    CellHash hash;
    for (const float x : detail) {
        // The first value not below x's lower bound, or the one before it
        // should the bound have rounded up past it.
        size_t b = static_cast<size_t>(std::lower_bound(lin.begin(), lin.end(), x - kSameDetail) - lin.begin());
        if (b > 0 && std::abs(x - lin[b - 1]) <= kSameDetail)
            --b;
        else if (b == lin.size() || !(std::abs(x - lin[b]) <= kSameDetail))
            return std::nullopt;
        hash.add(b);
    }
    return hash.done();
}

Swatch hashedSwatchOf(int entry, const PixelView& cell, std::uint32_t background)
{
    if (!isPlainCell(cell)) {
        Swatch s = swatchOf(entry, cell, background);
        if ((s.cellHash = detailHash(s.detail)))
            std::vector<float>().swap(s.detail);
        return s;
    }
    // As swatchOf makes it, each bin a pixel, in one pass: the mean colour
    // summed as meanColour sums it, the sRGB values as they are, the hash
    // of the bytes whose linear light the detail would be.
    const auto& lin = linearTable();
    Sum sum;
    CellHash hash;
    std::vector<float> srgb(static_cast<size_t>(kMosaicDetail) * kMosaicDetail * 3);
    float* o = srgb.data();
    for (int y = 0; y < kMosaicDetail; ++y) {
        const std::uint32_t* row = cell.pixels + cell.stride * static_cast<size_t>(y);
        for (int x = 0; x < kMosaicDetail; ++x, o += 3) {
            const std::uint32_t r = (row[x] >> 16) & 0xFF, g = (row[x] >> 8) & 0xFF, b = row[x] & 0xFF;
            sum.r += lin[r], sum.g += lin[g], sum.b += lin[b], ++sum.n;
            hash.add(r), hash.add(g), hash.add(b);
            o[0] = static_cast<float>(r), o[1] = static_cast<float>(g), o[2] = static_cast<float>(b);
        }
    }
    Swatch s;
    s.entry = entry;
    s.colour = okLabFromLinear(static_cast<float>(sum.r / sum.n), static_cast<float>(sum.g / sum.n),
                               static_cast<float>(sum.b / sum.n));
    s.eye = eyeFootprintOf(srgb);
    s.cellHash = hash.done();
    return s;
}

Swatch swatchOf(int entry, const PixelView& cell, std::uint32_t background)
{
    float bg[3];
    linearBackground(background, bg);
    Swatch s;
    s.entry = entry;
    if (cell.width <= 0 || cell.height <= 0 || !cell.pixels) {
        s.colour = okLabFromLinear(bg[0], bg[1], bg[2]);
        std::vector<float> srgb(kEyeCell * kEyeCell * 3);
        for (size_t k = 0; k < srgb.size(); ++k)
            srgb[k] = static_cast<float>((background >> (16 - 8 * (k % 3))) & 0xFF);
        s.eye = eyeFootprintOf(srgb);
        return s;
    }
    Bins bins(cell, 1, 1, bg, background);
    bins.read(0, kMosaicDetail);
    s.detail = cellDetail(bins, 0, 0).value_or(std::vector<float>());
    s.colour = meanColour(cell, background);
    std::vector<float> srgb, row;
    for (int y = 0; y < kMosaicDetail; ++y) {
        bins.srgbRow(y, row);
        srgb.insert(srgb.end(), row.begin(), row.end());
    }
    s.eye = eyeFootprintOf(srgb);
    return s;
}

} // namespace tavolin
