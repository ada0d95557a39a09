#pragma once

// The pixel reading the mosaic's files share: linear light, the sums of a
// block of pixels, and the bins a picture is cut into (Bins) with each
// cell's detail read from them. Not for use outside mosaic/.

#include "mosaic/mosaic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tavolin::bins {

inline const std::array<float, 256>& linearTable()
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

// How far a cell's detail value may be from a swatch's for the cell to be
// the swatch's own.
constexpr float kSameDetail = 1e-4f;

inline OkLab okLabFromLinear(float r, float g, float b)
{
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// Sums of linear channels over a block of pixels, and of their sRGB values
// (0 to 255), which the eye's blur takes.
struct Sum {
    double r = 0, g = 0, b = 0;
    double sr = 0, sg = 0, sb = 0;
    long n = 0;
};

// Pixels with alpha are put over the background in linear light for the
// linear sums, and in sRGB values, as a painter draws them, for the others.
inline void addPixel(Sum& sum, std::uint32_t p, bool alpha, const float bg[3], std::uint32_t background)
{
    const auto& lin = linearTable();
    float r = lin[(p >> 16) & 0xFF], g = lin[(p >> 8) & 0xFF], b = lin[p & 0xFF];
    float sr = static_cast<float>((p >> 16) & 0xFF), sg = static_cast<float>((p >> 8) & 0xFF),
          sb = static_cast<float>(p & 0xFF);
    if (alpha) {
        const float a = static_cast<float>(p >> 24) / 255.0f;
        r = r * a + bg[0] * (1 - a);
        g = g * a + bg[1] * (1 - a);
        b = b * a + bg[2] * (1 - a);
        sr = sr * a + static_cast<float>((background >> 16) & 0xFF) * (1 - a);
        sg = sg * a + static_cast<float>((background >> 8) & 0xFF) * (1 - a);
        sb = sb * a + static_cast<float>(background & 0xFF) * (1 - a);
    }
    sum.r += r, sum.g += g, sum.b += b, ++sum.n;
    sum.sr += sr, sum.sg += sg, sum.sb += sb;
}

inline void linearBackground(std::uint32_t background, float out[3])
{
    const auto& lin = linearTable();
    out[0] = lin[(background >> 16) & 0xFF];
    out[1] = lin[(background >> 8) & 0xFF];
    out[2] = lin[background & 0xFF];
}


// For each pixel along one side, its bin over the cut (-1 outside it); and
// for each bin, the pixels it covers, [from, to) (none when the bin is
// narrower than a pixel).
struct BinsAlong {
    std::vector<int> binOf;
    std::vector<std::pair<int, int>> pixels;
};

inline BinsAlong binsAlong(int pixels, double start, double length, int bins)
{
    BinsAlong out;
    out.binOf.assign(static_cast<size_t>(pixels), -1);
    out.pixels.resize(static_cast<size_t>(bins));
    for (int k = 0; k < bins; ++k) {
        const int from = std::max(0, static_cast<int>(start + length * k / bins));
        const int to = std::min(pixels, static_cast<int>(start + length * (k + 1) / bins));
        out.pixels[static_cast<size_t>(k)] = {from, std::max(from, to)};
        for (int p = from; p < to; ++p)
            out.binOf[static_cast<size_t>(p)] = k;
    }
    return out;
}

// The image's middle in the grid's shape: its corner and size in pixels.
struct Cut {
    double x0 = 0, y0 = 0, width = 0, height = 0;
};

inline Cut cutOf(const PixelView& image, int columns, int rows)
{
    double cropW = image.width, cropH = image.height;
    if (cropW * rows > cropH * columns)
        cropW = cropH * columns / rows;
    else
        cropH = cropW * rows / columns;
    return {(image.width - cropW) / 2, (image.height - cropH) / 2, cropW, cropH};
}

// The image's middle in the grid's shape, cut into columns * kMosaicDetail by
// rows * kMosaicDetail bins, each the sum of the pixels it covers (every
// step-th in each direction), read a band of bin rows at a time, so that
// what is held grows with the grid's width, not its area. A bin narrower
// than a pixel covers none.
class Bins {
public:
    Bins(const PixelView& image, int columns, int rows, const float bg[3], std::uint32_t background)
        : m_image(image), m_cut(cutOf(image, columns, rows)), m_width(columns * kMosaicDetail),
          m_height(rows * kMosaicDetail), m_background(background)
    {
        std::copy(bg, bg + 3, m_bg);
        // Every step-th pixel in each direction: about a million samples at most.
        m_step = std::max(1, static_cast<int>(std::sqrt(m_cut.width * m_cut.height / 1.0e6)));
        m_x = binsAlong(image.width, m_cut.x0, m_cut.width, m_width);
        m_y = binsAlong(image.height, m_cut.y0, m_cut.height, m_height);
        // The pixel nearest each bin's middle, along each side.
        m_nearestX.resize(static_cast<size_t>(m_width));
        for (int x = 0; x < m_width; ++x)
            m_nearestX[static_cast<size_t>(x)] =
                std::clamp(static_cast<int>(m_cut.x0 + (x + 0.5) * m_cut.width / m_width), 0, image.width - 1);
        m_nearestY.resize(static_cast<size_t>(m_height));
        for (int y = 0; y < m_height; ++y)
            m_nearestY[static_cast<size_t>(y)] =
                std::clamp(static_cast<int>(m_cut.y0 + (y + 0.5) * m_cut.height / m_height), 0, image.height - 1);
    }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Reads bin rows [first, first + count) into the band.
    void read(int first, int count)
    {
        m_first = first, m_count = count;
        m_band.assign(static_cast<size_t>(count) * static_cast<size_t>(m_width), Sum{});
        m_rowRead.assign(static_cast<size_t>(std::max(0, count)), false);
        if (count <= 0)
            return;
        const int fromRow = m_y.pixels[static_cast<size_t>(first)].first;
        const int toRow = m_y.pixels[static_cast<size_t>(first + count - 1)].second;
        for (int y = (fromRow + m_step - 1) / m_step * m_step; y < toRow; y += m_step) {
            const int by = m_y.binOf[static_cast<size_t>(y)];
            if (by < first || by >= first + count)
                continue;
            const std::uint32_t* row = m_image.pixels + m_image.stride * static_cast<size_t>(y);
            Sum* out = &m_band[static_cast<size_t>(by - first) * static_cast<size_t>(m_width)];
            m_rowRead[static_cast<size_t>(by - first)] = true;
            for (int x = 0; x < m_image.width; x += m_step) {
                const int bx = m_x.binOf[static_cast<size_t>(x)];
                if (bx >= 0)
                    addPixel(out[bx], row[x], m_image.hasAlpha, m_bg, m_background);
            }
        }
    }

    // The sum of bin (x, y) of the band read, in the grid's bins.
    const Sum& at(int x, int y) const
    {
        return m_band[static_cast<size_t>(y - m_first) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
    }

    // The bin's sum, or when no pixel fell in it, the pixel nearest its
    // middle (as a picture smaller than the bins is seen).
    Sum seen(int x, int y) const
    {
        Sum sum = at(x, y);
        if (sum.n == 0)
            add(sum, m_nearestX[static_cast<size_t>(x)], m_nearestY[static_cast<size_t>(y)]);
        return sum;
    }

    // Whether bin row `y` of the band read is bin row `y - 1` again: no
    // pixel fell in either, and both take the same row of nearest pixels (a
    // picture with fewer rows than the bins).
    bool repeatsRowAbove(int y) const
    {
        return y > m_first && y < m_first + m_count && !m_rowRead[static_cast<size_t>(y - m_first)] &&
               !m_rowRead[static_cast<size_t>(y - 1 - m_first)] &&
               m_nearestY[static_cast<size_t>(y)] == m_nearestY[static_cast<size_t>(y - 1)];
    }

    // Bin row `y` of the band read as sRGB values (see seen), into `out`.
    void srgbRow(int y, std::vector<float>& out) const
    {
        out.resize(static_cast<size_t>(m_width) * 3);
        float* o = out.data();
        const Sum* row = &m_band[static_cast<size_t>(y - m_first) * static_cast<size_t>(m_width)];
        const std::uint32_t* nearestRow = m_image.pixels + m_image.stride * static_cast<size_t>(m_nearestY[static_cast<size_t>(y)]);
        for (int x = 0; x < m_width; ++x, o += 3) {
            const Sum& sum = row[x];
            if (sum.n == 0 && !m_image.hasAlpha) {
                // One opaque pixel: its own values.
                const std::uint32_t p = nearestRow[m_nearestX[static_cast<size_t>(x)]];
                o[0] = static_cast<float>((p >> 16) & 0xFF), o[1] = static_cast<float>((p >> 8) & 0xFF),
                o[2] = static_cast<float>(p & 0xFF);
                continue;
            }
            const Sum seenSum = sum.n == 0 ? seen(x, y) : sum;
            const double n = static_cast<double>(seenSum.n);
            o[0] = static_cast<float>(seenSum.sr / n), o[1] = static_cast<float>(seenSum.sg / n),
            o[2] = static_cast<float>(seenSum.sb / n);
        }
    }

    // The bin's own pixels, as far as they are read: its sum, or when its
    // pixels lie between those read (a large picture, read every step-th
    // pixel), the middle one of them; nothing for a bin narrower than a pixel.
    std::optional<Sum> own(int x, int y) const
    {
        Sum sum = at(x, y);
        if (sum.n > 0)
            return sum;
        const auto [x0, x1] = m_x.pixels[static_cast<size_t>(x)];
        const auto [y0, y1] = m_y.pixels[static_cast<size_t>(y)];
        if (x1 <= x0 || y1 <= y0)
            return std::nullopt;
        add(sum, x0 + (x1 - x0) / 2, y0 + (y1 - y0) / 2);
        return sum;
    }

private:
    void add(Sum& sum, int x, int y) const
    {
        addPixel(sum, m_image.pixels[m_image.stride * static_cast<size_t>(y) + static_cast<size_t>(x)],
                 m_image.hasAlpha, m_bg, m_background);
    }

    PixelView m_image;
    Cut m_cut;
    int m_width, m_height; // in bins
    float m_bg[3];
    std::uint32_t m_background;
    int m_step = 1;
    BinsAlong m_x, m_y;
    std::vector<int> m_nearestX, m_nearestY;
    int m_first = 0, m_count = 0;
    std::vector<Sum> m_band;
    std::vector<bool> m_rowRead; // per row of the band: whether any pixel fell in it
};

// One cell's detail: the mean linear colour of each bin, or nothing when a
// bin covers no pixel (the image is too small to be a saved picture). The
// cell's row must be in the band read.
inline std::optional<std::vector<float>> cellDetail(const Bins& bins, int column, int row)
{
    std::vector<float> detail;
    detail.reserve(kMosaicDetail * kMosaicDetail * 3);
    for (int y = 0; y < kMosaicDetail; ++y) {
        for (int x = 0; x < kMosaicDetail; ++x) {
            const std::optional<Sum> b = bins.own(column * kMosaicDetail + x, row * kMosaicDetail + y);
            if (!b)
                return std::nullopt;
            const double n = static_cast<double>(b->n);
            detail.push_back(static_cast<float>(b->r / n));
            detail.push_back(static_cast<float>(b->g / n));
            detail.push_back(static_cast<float>(b->b / n));
        }
    }
    return detail;
}

// Whether a cell's detail is the swatch's own: far below what an eye tells
// apart, far above rounding.
inline bool sameDetail(const std::vector<float>& x, const Swatch& swatch)
{
    const std::vector<float>& y = swatch.detail;
    if (x.size() != y.size())
        return false;
    for (size_t k = 0; k < x.size(); ++k)
        if (std::abs(x[k] - y[k]) > kSameDetail)
            return false;
    return true;
}

// A swatch's first detail value as sameDetail compares it (a value no cell
// comes near when it has no detail).
inline float firstDetailValue(const Swatch& swatch)
{
    return swatch.detail.empty() ? -1 : swatch.detail.front();
}

// Each cell's mean colour over its samples.
inline std::vector<Lab> cellColours(const std::vector<Lab>& target, int columns, int rows)
{
    std::vector<Lab> cells(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    const int across = columns * kEyeSamples;
    for (int j = 0; j < rows * kEyeSamples; ++j) {
        for (int i = 0; i < across; ++i) {
            const Lab& t = target[static_cast<size_t>(j * across + i)];
            Lab& c = cells[static_cast<size_t>(j / kEyeSamples * columns + i / kEyeSamples)];
            c.L += t.L, c.a += t.a, c.b += t.b;
        }
    }
    constexpr double n = kEyeSamples * kEyeSamples;
    for (Lab& c : cells)
        c = {c.L / n, c.a / n, c.b / n};
    return cells;
}

} // namespace tavolin::bins
