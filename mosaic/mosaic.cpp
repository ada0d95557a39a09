#include "mosaic/mosaic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace tavolin {

namespace {

const std::array<float, 256>& linearTable()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[static_cast<size_t>(i)] =
                static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

OkLab okLabFromLinear(float r, float g, float b)
{
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// Sums of linear channels over a block of pixels.
struct Sum {
    double r = 0, g = 0, b = 0;
    long n = 0;
};

void addPixel(Sum& sum, std::uint32_t p, bool alpha, const float bg[3])
{
    const auto& lin = linearTable();
    float r = lin[(p >> 16) & 0xFF], g = lin[(p >> 8) & 0xFF], b = lin[p & 0xFF];
    if (alpha) {
        const float a = static_cast<float>(p >> 24) / 255.0f;
        r = r * a + bg[0] * (1 - a);
        g = g * a + bg[1] * (1 - a);
        b = b * a + bg[2] * (1 - a);
    }
    sum.r += r, sum.g += g, sum.b += b, ++sum.n;
}

void linearBackground(std::uint32_t background, float out[3])
{
    const auto& lin = linearTable();
    out[0] = lin[(background >> 16) & 0xFF];
    out[1] = lin[(background >> 8) & 0xFF];
    out[2] = lin[background & 0xFF];
}


} // namespace

OkLab okLabFromSrgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const auto& lin = linearTable();
    return okLabFromLinear(lin[r], lin[g], lin[b]);
}

OkLab meanColour(const PixelView& picture, std::uint32_t background)
{
    float bg[3];
    linearBackground(background, bg);
    Sum sum;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* row = picture.pixels + picture.stride * static_cast<size_t>(y);
        for (int x = 0; x < picture.width; ++x)
            addPixel(sum, row[x], picture.hasAlpha, bg);
    }
    if (sum.n == 0)
        return okLabFromLinear(bg[0], bg[1], bg[2]);
    return okLabFromLinear(static_cast<float>(sum.r / sum.n), static_cast<float>(sum.g / sum.n),
                           static_cast<float>(sum.b / sum.n));
}

namespace {

OkLab okLabOf(const Sum& sum)
{
    return okLabFromLinear(static_cast<float>(sum.r / static_cast<double>(sum.n)),
                           static_cast<float>(sum.g / static_cast<double>(sum.n)),
                           static_cast<float>(sum.b / static_cast<double>(sum.n)));
}

// The image's middle in the grid's shape, cut into columns * kMosaicDetail by
// rows * kMosaicDetail bins, each the sum of the pixels it covers (every
// step-th in each direction). A bin narrower than a pixel may stay empty.
struct Bins {
    int width = 0, height = 0; // in bins
    std::vector<Sum> sums;
    const Sum& at(int x, int y) const
    {
        return sums[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// For each pixel along one side, its bin over the cut (-1 outside it).
std::vector<int> binOfPixel(int pixels, double start, double length, int bins)
{
    std::vector<int> bin(static_cast<size_t>(pixels), -1);
    for (int k = 0; k < bins; ++k) {
        const int from = static_cast<int>(start + length * k / bins);
        const int to = std::min(pixels, static_cast<int>(start + length * (k + 1) / bins));
        for (int p = std::max(0, from); p < to; ++p)
            bin[static_cast<size_t>(p)] = k;
    }
    return bin;
}

Bins binsOf(const PixelView& image, int columns, int rows, const float bg[3])
{
    double cropW = image.width, cropH = image.height;
    if (cropW * rows > cropH * columns)
        cropW = cropH * columns / rows;
    else
        cropH = cropW * rows / columns;
    const double x0 = (image.width - cropW) / 2, y0 = (image.height - cropH) / 2;
    // Every step-th pixel in each direction: about a million samples at most.
    const int step = std::max(1, static_cast<int>(std::sqrt(cropW * cropH / 1.0e6)));

    Bins bins;
    bins.width = columns * kMosaicDetail, bins.height = rows * kMosaicDetail;
    bins.sums.resize(static_cast<size_t>(bins.width) * static_cast<size_t>(bins.height));
    const std::vector<int> binX = binOfPixel(image.width, x0, cropW, bins.width);
    const std::vector<int> binY = binOfPixel(image.height, y0, cropH, bins.height);
    for (int y = 0; y < image.height; y += step) {
        const int by = binY[static_cast<size_t>(y)];
        if (by < 0)
            continue;
        const std::uint32_t* row = image.pixels + image.stride * static_cast<size_t>(y);
        Sum* out = &bins.sums[static_cast<size_t>(by) * static_cast<size_t>(bins.width)];
        for (int x = 0; x < image.width; x += step) {
            const int bx = binX[static_cast<size_t>(x)];
            if (bx >= 0)
                addPixel(out[bx], row[x], image.hasAlpha, bg);
        }
    }
    return bins;
}

// One cell's blocks, from its bins; a block with no pixel takes the nearest
// pixel of the image to its middle.
CellBlocks cellBlocks(const Bins& bins, int column, int row, const PixelView& image, const float bg[3])
{
    // Block k of a side covers bins [k * kMosaicDetail / kMosaicBlocks, (k + 1) * ...).
    auto edge = [](int k) { return k * kMosaicDetail / kMosaicBlocks; };
    CellBlocks blocks;
    for (int by = 0; by < kMosaicBlocks; ++by) {
        for (int bx = 0; bx < kMosaicBlocks; ++bx) {
            Sum sum;
            for (int y = edge(by); y < edge(by + 1); ++y) {
                for (int x = edge(bx); x < edge(bx + 1); ++x) {
                    const Sum& b = bins.at(column * kMosaicDetail + x, row * kMosaicDetail + y);
                    sum.r += b.r, sum.g += b.g, sum.b += b.b, sum.n += b.n;
                }
            }
            if (sum.n == 0) {
                const int px = std::clamp(static_cast<int>((column * kMosaicBlocks + bx + 0.5) * image.width /
                                                           (bins.width / kMosaicDetail * kMosaicBlocks)),
                                          0, image.width - 1);
                const int py = std::clamp(static_cast<int>((row * kMosaicBlocks + by + 0.5) * image.height /
                                                           (bins.height / kMosaicDetail * kMosaicBlocks)),
                                          0, image.height - 1);
                addPixel(sum, image.pixels[image.stride * static_cast<size_t>(py) + static_cast<size_t>(px)],
                         image.hasAlpha, bg);
            }
            blocks[static_cast<size_t>(by * kMosaicBlocks + bx)] = okLabOf(sum);
        }
    }
    return blocks;
}

// One cell's detail: the mean linear colour of each bin, or nothing when a
// bin has no pixel (the image is too small to be a saved picture).
std::optional<std::vector<float>> cellDetail(const Bins& bins, int column, int row)
{
    std::vector<float> detail;
    detail.reserve(kMosaicDetail * kMosaicDetail * 3);
    for (int y = 0; y < kMosaicDetail; ++y) {
        for (int x = 0; x < kMosaicDetail; ++x) {
            const Sum& b = bins.at(column * kMosaicDetail + x, row * kMosaicDetail + y);
            if (b.n == 0)
                return std::nullopt;
            const double n = static_cast<double>(b.n);
            detail.push_back(static_cast<float>(b.r / n));
            detail.push_back(static_cast<float>(b.g / n));
            detail.push_back(static_cast<float>(b.b / n));
        }
    }
    return detail;
}

// Whether a cell's detail is the swatch's own: far below what an eye tells
// apart, far above rounding.
bool sameDetail(const std::vector<float>& x, const std::vector<float>& y)
{
    if (x.size() != y.size())
        return false;
    for (size_t k = 0; k < x.size(); ++k)
        if (std::abs(x[k] - y[k]) > 1e-4f)
            return false;
    return true;
}

OkLab meanOf(const CellBlocks& blocks)
{
    OkLab m;
    for (const OkLab& c : blocks)
        m.L += c.L, m.a += c.a, m.b += c.b;
    const float n = static_cast<float>(blocks.size());
    return {m.L / n, m.a / n, m.b / n};
}

// Lightness counts for less than colour in comparing cells once both are
// mapped: the tone map has already spread the photo's lightness over the
// palette's, and colour is what tells the few pictures of each lightness
// apart (weights measured with bench/likeness.sh).
constexpr float kLightnessWeight = 0.35f;

float blockDistance(const CellBlocks& x, const CellBlocks& y)
{
    float d = 0;
    for (size_t k = 0; k < x.size(); ++k) {
        const float dL = x[k].L - y[k].L, da = x[k].a - y[k].a, db = x[k].b - y[k].b;
        d += kLightnessWeight * dL * dL + da * da + db * db;
    }
    return d;
}

// Sorted values.
std::vector<float> sorted(std::vector<float> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// The value at quantile q (0 to 1) of sorted values, interpolated.
float quantile(const std::vector<float>& s, double q)
{
    if (s.empty())
        return 0;
    const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(s.size() - 1);
    const size_t i = static_cast<size_t>(at);
    if (i + 1 >= s.size())
        return s.back();
    const double f = at - static_cast<double>(i);
    return static_cast<float>(s[i] * (1 - f) + s[i + 1] * f);
}

// The quantile of v among sorted values (ties take their middle rank).
double rankOf(const std::vector<float>& s, float v)
{
    if (s.size() < 2)
        return 0.5;
    const auto lo = std::lower_bound(s.begin(), s.end(), v);
    const auto hi = std::upper_bound(s.begin(), s.end(), v);
    const double rank = (static_cast<double>(lo - s.begin()) + static_cast<double>(hi - s.begin()) - 1) / 2;
    return std::clamp(rank / static_cast<double>(s.size() - 1), 0.0, 1.0);
}

// Maps the photo's colours onto what the palette can show. Lightness goes rank
// for rank onto the swatches' block lightness (the pictures are mostly pale,
// so a plain stretch would leave most of them unused), blended with a plain
// shift for photos of little contrast, so a flat grey is not stretched into
// noise. Each colour axis goes half rank for rank onto the palette's, half
// scaled so the photo's strong colours meet the palette's.
class ToneMap {
public:
    ToneMap(const std::vector<CellBlocks>& cells, const std::vector<bool>& fixed, const std::vector<Swatch>& swatches)
    {
        std::vector<float> photoChroma, paletteChroma;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (fixed[i])
                continue;
            for (const OkLab& c : cells[i]) {
                m_photo[0].push_back(c.L), m_photo[1].push_back(c.a), m_photo[2].push_back(c.b);
                photoChroma.push_back(std::hypot(c.a, c.b));
            }
        }
        for (const Swatch& s : swatches) {
            for (const OkLab& c : s.blocks) {
                m_palette[0].push_back(c.L), m_palette[1].push_back(c.a), m_palette[2].push_back(c.b);
                paletteChroma.push_back(std::hypot(c.a, c.b));
            }
        }
        for (size_t k = 0; k < 3; ++k) {
            m_photo[k] = sorted(std::move(m_photo[k]));
            m_palette[k] = sorted(std::move(m_palette[k]));
        }
        if (m_photo[0].empty())
            return;
        for (size_t k = 0; k < 3; ++k) {
            // A photo with little spread on an axis is shifted there, not stretched.
            const float photoSpread = quantile(m_photo[k], 0.95) - quantile(m_photo[k], 0.05);
            const float paletteSpread = quantile(m_palette[k], 0.95) - quantile(m_palette[k], 0.05);
            m_rankShare[k] = paletteSpread > 0 ? std::clamp(photoSpread / paletteSpread, 0.0f, 1.0f) : 0.0f;
        }
        m_shift = quantile(m_palette[0], 0.5) - quantile(m_photo[0], 0.5);
        const float strong = quantile(sorted(std::move(photoChroma)), 0.9);
        const float paletteStrong = quantile(sorted(std::move(paletteChroma)), 0.9);
        m_chroma = strong > 1e-3f ? std::clamp(paletteStrong / strong, 0.5f, 4.0f) : 1.0f;
    }

    OkLab operator()(const OkLab& c) const
    {
        if (m_photo[0].empty())
            return c;
        const float L = ranked(0, c.L) * m_rankShare[0] + (c.L + m_shift) * (1 - m_rankShare[0]);
        auto colour = [&](size_t k, float v) {
            const float scaled = v * m_chroma;
            return (ranked(k, v) * m_rankShare[k] + scaled * (1 - m_rankShare[k]) + scaled) / 2;
        };
        return {L, colour(1, c.a), colour(2, c.b)};
    }

private:
    float ranked(size_t axis, float v) const { return quantile(m_palette[axis], rankOf(m_photo[axis], v)); }

    std::array<std::vector<float>, 3> m_photo, m_palette; // sorted, per axis L, a, b
    std::array<float, 3> m_rankShare{};
    float m_shift = 0, m_chroma = 1;
};

// The share of each cell's error that diffusion carries on: all of it makes
// speckle that a likeness from a distance punishes.
constexpr float kDiffusionShare = 0.25f;

} // namespace

Swatch swatchOf(int entry, const PixelView& cell, std::uint32_t background)
{
    float bg[3];
    linearBackground(background, bg);
    Swatch s;
    s.entry = entry;
    if (cell.width <= 0 || cell.height <= 0 || !cell.pixels) {
        s.colour = okLabFromLinear(bg[0], bg[1], bg[2]);
        s.blocks.fill(s.colour);
        return s;
    }
    const Bins bins = binsOf(cell, 1, 1, bg);
    s.blocks = cellBlocks(bins, 0, 0, cell, bg);
    s.detail = cellDetail(bins, 0, 0).value_or(std::vector<float>());
    s.colour = meanColour(cell, background);
    return s;
}

std::vector<int> makeMosaic(const PixelView& image, int columns, int rows, const std::vector<Swatch>& swatches,
                            bool diffuse, std::uint32_t background)
{
    std::vector<int> chosen;
    if (columns <= 0 || rows <= 0 || swatches.empty() || image.width <= 0 || image.height <= 0 || !image.pixels)
        return chosen;
    float bg[3];
    linearBackground(background, bg);

    const Bins bins = binsOf(image, columns, rows, bg);
    const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    std::vector<CellBlocks> cells(count);
    chosen.assign(count, -1);
    std::vector<bool> fixed(count, false);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const size_t i = static_cast<size_t>(r * columns + c);
            cells[i] = cellBlocks(bins, c, r, image, bg);
            // A cell that is a swatch's own cell keeps it.
            if (const auto detail = cellDetail(bins, c, r)) {
                for (const Swatch& s : swatches) {
                    if (sameDetail(*detail, s.detail)) {
                        chosen[i] = s.entry, fixed[i] = true;
                        break;
                    }
                }
            }
        }
    }

    const ToneMap map(cells, fixed, swatches);
    for (size_t i = 0; i < count; ++i)
        if (!fixed[i])
            for (OkLab& c : cells[i])
                c = map(c);

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const size_t i = static_cast<size_t>(r * columns + c);
            if (fixed[i])
                continue;
            const CellBlocks& want = cells[i];
            const Swatch* best = &swatches.front();
            float bestD = blockDistance(want, best->blocks);
            for (const Swatch& s : swatches) {
                const float d = blockDistance(want, s.blocks);
                if (d < bestD)
                    best = &s, bestD = d;
            }
            chosen[i] = best->entry;
            if (!diffuse)
                continue;
            const OkLab have = meanOf(best->blocks), mean = meanOf(want);
            const OkLab err{(mean.L - have.L) * kDiffusionShare, (mean.a - have.a) * kDiffusionShare,
                            (mean.b - have.b) * kDiffusionShare};
            auto carry = [&](int dc, int dr, float share) {
                const int cc = c + dc, rr = r + dr;
                if (cc < 0 || cc >= columns || rr >= rows)
                    return;
                const size_t t = static_cast<size_t>(rr * columns + cc);
                if (fixed[t])
                    return;
                for (OkLab& b : cells[t])
                    b.L += err.L * share, b.a += err.a * share, b.b += err.b * share;
            };
            carry(1, 0, 7.0f / 16);
            carry(-1, 1, 3.0f / 16);
            carry(0, 1, 5.0f / 16);
            carry(1, 1, 1.0f / 16);
        }
    }
    return chosen;
}

} // namespace tavolin
