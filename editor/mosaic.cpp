/*
 * Does the colour arithmetic of the mosaics: sRGB bytes become linear light through a table, are
 * averaged there, and then go to OKLab to be compared. meanColour and makeMosaic add pixels up the
 * same way, so their colours are comparable when both get the same background. makeMosaic first
 * averages all cells and then chooses swatches in a second pass, since diffusion alters cells
 * still waiting for their choice.
 */
#include "editor/mosaic.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavolin {

namespace {

const std::array<float, 256>& linearTable()
{
    // Filled on the first call and reused, so std::pow does not run for each pixel.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            // The sRGB curve is a straight line near black: bytes 0 to 10 take the first branch,
            // as 10 / 255 = 0.039 and 11 / 255 = 0.043.
            t[static_cast<size_t>(i)] =
                static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

OkLab okLabFromLinear(float r, float g, float b)
{
    // The cube root is not linear, so averaging has to be finished before this call. Each row of
    // factors adds up to 1, so white gives l = m = s = 1, and from that L of about 1 with a and b
    // about 0.
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// Sums of linear channels over a block of pixels.
struct Sum {
    // Doubles, because a float total over many pixels would lose the small amounts added late.
    double r = 0, g = 0, b = 0;
    long n = 0;
};

void addPixel(Sum& sum, std::uint32_t p, bool alpha, const float bg[3])
{
    const auto& lin = linearTable();
    float r = lin[(p >> 16) & 0xFF], g = lin[(p >> 8) & 0xFF], b = lin[p & 0xFF];
    // Without alpha the top byte is ignored. With it, a pixel of alpha 0 counts as pure background
    // and still adds one to n.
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

float distance2(const OkLab& x, const OkLab& y)
{
    // The squared distance orders colours as the distance does, so no root is needed.
    const float dL = x.L - y.L, da = x.a - y.a, db = x.b - y.b;
    return dL * dL + da * da + db * db;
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
    // A picture without pixels gives the background's colour instead of dividing by zero.
    if (sum.n == 0)
        return okLabFromLinear(bg[0], bg[1], bg[2]);
    return okLabFromLinear(static_cast<float>(sum.r / sum.n), static_cast<float>(sum.g / sum.n),
                           static_cast<float>(sum.b / sum.n));
}

std::vector<int> makeMosaic(const PixelView& image, int columns, int rows, const std::vector<Swatch>& swatches,
                            bool diffuse, std::uint32_t background)
{
    std::vector<int> chosen;
    if (columns <= 0 || rows <= 0 || swatches.empty() || image.width <= 0 || image.height <= 0 || !image.pixels)
        return chosen;
    float bg[3];
    linearBackground(background, bg);

    // The middle of the image in the grid's shape.
    double cropW = image.width, cropH = image.height;
    // Compares the two shapes without dividing. For 1600 by 900 pixels and 12 by 10 cells, 16000 >
    // 10800, so the width is cut to 900 * 12 / 10 = 1080 and x0 is 260.
    if (cropW * rows > cropH * columns)
        cropW = cropH * columns / rows;
    else
        cropH = cropW * rows / columns;
    const double x0 = (image.width - cropW) / 2, y0 = (image.height - cropH) / 2;

    // Every step-th pixel in each direction: about a million samples at most.
    const double pixels = cropW * cropH;
    // A crop of 12 million pixels gives sqrt(12) = 3.46, so step 3; below 4 million the step is 1
    // and each pixel is read.
    const int step = std::max(1, static_cast<int>(std::sqrt(pixels / 1.0e6)));

    std::vector<OkLab> cells(static_cast<size_t>(columns * rows));
    for (int r = 0; r < rows; ++r) {
        const int top = static_cast<int>(y0 + cropH * r / rows);
        // A row's bottom uses the formula of the next row's top, so rows meet without a gap. With
        // fewer pixels than cells, top + 1 still leaves one row to sample, which keeps sum.n above
        // zero in the division below.
        const int bottom = std::max(top + 1, std::min(image.height, static_cast<int>(y0 + cropH * (r + 1) / rows)));
        for (int c = 0; c < columns; ++c) {
            const int left = static_cast<int>(x0 + cropW * c / columns);
            const int right =
                std::max(left + 1, std::min(image.width, static_cast<int>(x0 + cropW * (c + 1) / columns)));
            Sum sum;
            for (int y = std::min(top, image.height - 1); y < bottom; y += step) {
                const std::uint32_t* row = image.pixels + image.stride * static_cast<size_t>(y);
                for (int x = std::min(left, image.width - 1); x < right; x += step)
                    addPixel(sum, row[x], image.hasAlpha, bg);
            }
            cells[static_cast<size_t>(r * columns + c)] =
                okLabFromLinear(static_cast<float>(sum.r / sum.n), static_cast<float>(sum.g / sum.n),
                                static_cast<float>(sum.b / sum.n));
        }
    }

    chosen.resize(cells.size());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const size_t i = static_cast<size_t>(r * columns + c);
            const OkLab want = cells[i];
            const Swatch* best = &swatches.front();
            float bestD = distance2(want, best->colour);
            for (const Swatch& s : swatches) {
                const float d = distance2(want, s.colour);
                // On a tie the swatch that comes first in the list wins.
                if (d < bestD)
                    best = &s, bestD = d;
            }
            chosen[i] = best->entry;
            if (!diffuse)
                continue;
            // Measured from `want`, which already includes what earlier cells carried here, so
            // errors pass on along the grid.
            const OkLab err{want.L - best->colour.L, want.a - best->colour.a, want.b - best->colour.b};
            auto carry = [&](int dc, int dr, float share) {
                const int cc = c + dc, rr = r + dr;
                // Shares that would fall outside the grid are dropped.
                if (cc < 0 || cc >= columns || rr >= rows)
                    return;
                OkLab& t = cells[static_cast<size_t>(rr * columns + cc)];
                t.L += err.L * share, t.a += err.a * share, t.b += err.b * share;
            };
            // The shares add up to 16/16 and go just to cells later in reading order. An L error
            // of 0.16 sends 0.07 right, then 0.03, 0.05 and 0.01 to the row below.
            carry(1, 0, 7.0f / 16);
            carry(-1, 1, 3.0f / 16);
            carry(0, 1, 5.0f / 16);
            carry(1, 1, 1.0f / 16);
        }
    }
    return chosen;
}

} // namespace tavolin
