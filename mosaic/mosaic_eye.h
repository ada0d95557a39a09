#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tavolin {

// A colour in CIELAB (D65): L from 0 to 100.
struct Lab {
    double L = 0, a = 0, b = 0;
};

// Tables for turning sRGB values into CIELAB quickly: the sRGB curve over 0
// to 255, and CIELAB's cube root over 0 to 1, read between their steps.
struct LabTables {
    static constexpr int kLinearSteps = 2048;
    static constexpr int kCubeSteps = 8192;
    std::array<double, kLinearSteps + 2> linear{};
    std::array<double, kCubeSteps + 2> cube{};

    static const LabTables& get();

    template<size_t N>
    static double read(const std::array<double, N>& table, double x)
    {
        x = x < 0 ? 0 : x > static_cast<double>(N - 2) ? static_cast<double>(N - 2) : x;
        const auto i = static_cast<size_t>(x);
        return table[i] + (table[i + 1] - table[i]) * (x - static_cast<double>(i));
    }

    // 8-bit sRGB channel values (any real value from 0 to 255, as a blur
    // leaves them) to CIELAB (D65): within 1e-3 of the exact conversion.
    Lab lab(double r, double g, double b) const
    {
        constexpr double toStep = kLinearSteps / 255.0;
        const double lr = read(linear, r * toStep), lg = read(linear, g * toStep), lb = read(linear, b * toStep);
        const double X = (0.4124564 * lr + 0.3575761 * lg + 0.1804375 * lb) / 0.95047;
        const double Y = 0.2126729 * lr + 0.7151522 * lg + 0.0721750 * lb;
        const double Z = (0.0193339 * lr + 0.1191920 * lg + 0.9503041 * lb) / 1.08883;
        const double fx = read(cube, X * kCubeSteps), fy = read(cube, Y * kCubeSteps),
                     fz = read(cube, Z * kCubeSteps);
        return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
    }

    // The slope of `table` read between its steps at x, per step.
    template<size_t N>
    static double slope(const std::array<double, N>& table, double x)
    {
        x = x < 0 ? 0 : x > static_cast<double>(N - 2) ? static_cast<double>(N - 2) : x;
        const auto i = static_cast<size_t>(x);
        return table[i + 1] - table[i];
    }

    // The same colour, and how it moves with each channel as lab() works it
    // out: `change[i][c]` is the change of L, a or b (i) for a unit change of
    // channel c (r, g, b), each channel times `scale` first.
    Lab lab(double r, double g, double b, double scale, std::array<std::array<double, 3>, 3>& change) const
    {
        constexpr double toStep = kLinearSteps / 255.0;
        r *= scale, g *= scale, b *= scale;
        const double lr = read(linear, r * toStep), lg = read(linear, g * toStep), lb = read(linear, b * toStep);
        const double dr = slope(linear, r * toStep) * toStep * scale, dg = slope(linear, g * toStep) * toStep * scale,
                     db = slope(linear, b * toStep) * toStep * scale;
        const double X = (0.4124564 * lr + 0.3575761 * lg + 0.1804375 * lb) / 0.95047;
        const double Y = 0.2126729 * lr + 0.7151522 * lg + 0.0721750 * lb;
        const double Z = (0.0193339 * lr + 0.1191920 * lg + 0.9503041 * lb) / 1.08883;
        const double fx = read(cube, X * kCubeSteps), fy = read(cube, Y * kCubeSteps),
                     fz = read(cube, Z * kCubeSteps);
        const double sx = slope(cube, X * kCubeSteps) * kCubeSteps, sy = slope(cube, Y * kCubeSteps) * kCubeSteps,
                     sz = slope(cube, Z * kCubeSteps) * kCubeSteps;
        // d f(X, Y, Z) / d channel.
        const double fxc[3] = {sx * 0.4124564 / 0.95047 * dr, sx * 0.3575761 / 0.95047 * dg,
                               sx * 0.1804375 / 0.95047 * db};
        const double fyc[3] = {sy * 0.2126729 * dr, sy * 0.7151522 * dg, sy * 0.0721750 * db};
        const double fzc[3] = {sz * 0.0193339 / 1.08883 * dr, sz * 0.1191920 / 1.08883 * dg,
                               sz * 0.9503041 / 1.08883 * db};
        for (size_t c = 0; c < 3; ++c) {
            change[0][c] = 116 * fyc[c];
            change[1][c] = 500 * (fxc[c] - fyc[c]);
            change[2][c] = 200 * (fyc[c] - fzc[c]);
        }
        return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
    }
};

inline Lab labFromSrgb(double r, double g, double b)
{
    return LabTables::get().lab(r, g, b);
}

// The Delta E 1976 between two colours.
inline double deltaE(const Lab& x, const Lab& y)
{
    const double dL = x.L - y.L, da = x.a - y.a, db = x.b - y.b;
    return std::sqrt(dL * dL + da * da + db * db);
}

// How a mosaic is seen from a few steps back: a picture saved at 1x (cells of
// kEyeCell pixels) blurred with a Gaussian of kEyeSigma pixels on its sRGB
// values, cut off kEyeReach pixels out, the kernel renormalised at the
// picture's edges. The blur is sampled kEyeSamples times a cell each way, at
// the middles of equal parts of the cell: a blur this wide changes little
// between samples.
inline constexpr int kEyeCell = 22;
inline constexpr double kEyeSigma = 6.0;
inline constexpr int kEyeReach = 18;
inline constexpr int kEyeSamples = 3;
// A cell's blur reaches the samples of its neighbours only: its footprint
// spans three cells' samples each way, its own in the middle.
inline constexpr int kFootprintSide = 3 * kEyeSamples;
static_assert(kEyeReach < kEyeCell, "a cell's blur reaches its neighbours only");

// The Gaussian's weight at `distance` pixels (0 beyond kEyeReach).
double eyeWeight(double distance);

// Where sample `i` of a row of samples lies, in pixels from the row's start.
inline double samplePosition(int i)
{
    return (i + 0.5) * kEyeCell / kEyeSamples;
}

// A cell's picture as the eye sees it: its blurred footprint before the
// edges' renormalisation, at the samples of its own cell and its
// neighbours' (three planes of sRGB channel values, red, green and blue, each
// kFootprintSide squared samples, row after row), and the mean colour of its
// cell's samples in a mosaic made of this picture alone.
inline constexpr int kFootprintPlane = kFootprintSide * kFootprintSide;
struct EyeFootprint {
    std::vector<float> samples;
    Lab alone;
};

// `srgb`: kEyeCell squared pixels, row after row, three channels of 0 to 255.
EyeFootprint eyeFootprintOf(const std::vector<float>& srgb);

// A picture of `width` by `height` pixels (three sRGB channels each, row
// after row) as the eye sees it at the samples of a grid of `columns` by
// `rows` cells laid over it, kEyeSamples a cell each way: the blurred
// colours, renormalised at the edges, as sRGB channel values.
std::vector<std::array<double, 3>> eyeSamplesOf(const std::vector<float>& srgb, int width, int height, int columns,
                                                int rows);

// The same, the picture given one row at a time, top to bottom: only the
// samples and one row's blur across are held, whatever the picture's size.
// The samples are those eyeSamplesOf gives, bit for bit.
class EyeSampler {
public:
    EyeSampler(int width, int height, int columns, int rows);
    // The next row: `width` pixels of three sRGB channel values.
    void addRow(const float* srgb);
    // The same in two steps: a row's blur across (from any thread), into
    // samplesAcross() values; then, row after row in order, each row's blur.
    int samplesAcross() const { return m_across; }
    void blurAcross(const float* srgb, std::array<double, 3>* out) const;
    void addBlurred(const std::array<double, 3>* blurred);
    // The samples, once every row is in (zeros for a picture of no pixels).
    std::vector<std::array<double, 3>> take() { return std::move(m_out); }

private:
    // The pixels a sample gathers along one side, and their weights.
    struct Taps {
        int first = 0;
        std::vector<double> weights;
    };
    static std::vector<Taps> tapsAlong(int samples, int cells, int pixels);

    int m_width, m_height, m_across; // pixels; samples a row
    int m_row = 0;                   // the next row's index
    size_t m_firstOpen = 0;          // the first row of samples still gathering rows
    std::vector<Taps> m_tx, m_ty;
    std::vector<std::array<double, 3>> m_blurred; // the row's blur across
    std::vector<std::array<double, 3>> m_out;
};

// The renormalisation of the blur along a row of `cells` cells at sample `i`:
// the weights that fall inside the picture.
double edgeWeight(int i, int cells);

// The palette's lightness range, P2 and P98 of what each picture alone shows,
// and the photo's lightness mapped onto it: L' = P2 + (L - p2) / (p98 - p2) *
// (P98 - P2), clipped to [P2, P98], p2 and p98 being the photo's percentiles.
// A photo with hardly any spread of lightness (under kFlatLightness) is
// mapped from the whole scale, 0 to 100, instead, so that a flat grey stays a
// middle grey rather than being stretched to nothing.
inline constexpr double kFlatLightness = 2.0;
struct LightnessMap {
    double photoLow = 0, photoHigh = 100, paletteLow = 0, paletteHigh = 100;
    double operator()(double L) const;
};

// The value at quantile q (0 to 1) of `values`, interpolated between ranks.
double quantileOf(std::vector<double> values, double q);

} // namespace tavolin
