/*
 * Computes how a picture looks once blurred by a truncated Gaussian, in two forms that share
 * eyeWeight and samplePosition. One works on a single cell: it spreads the cell's pixels onto its
 * own and its neighbours' samples, then folds those back together to get the colour the picture
 * shows when repeated everywhere. The other takes a whole picture row by row through EyeSampler,
 * blurring across first and then adding each row into the sample rows it reaches. Both rely on the
 * Gaussian being separable. The lookup tables are built on first use and only read afterwards, and
 * the lightness helpers at the end work on plain numbers.
 */
#include "mosaic/mosaic_eye.h"

#include <algorithm>
#include <cmath>

namespace tavolin {

namespace {

// 1D Gaussian weights from footprint sample `f` (0 to kFootprintSide - 1,
// the cell's own from kEyeSamples) to the cell's pixel `p`.
using CellWeights = std::array<std::array<double, kEyeCell>, kFootprintSide>;

const CellWeights& cellWeights()
{
    static const CellWeights w = [] {
        CellWeights t{};
        // Samples lie at 3.67, 11 and 18.33 in the cell, so f = 1 is at -11 and gets weight from
        // pixels 0 to 6 only. The outermost, f = 0 at -18.33 and f = 8 at 40.33, are more than 18
        // from every pixel middle and get none.
        for (int f = 0; f < kFootprintSide; ++f)
            for (int p = 0; p < kEyeCell; ++p)
                t[static_cast<size_t>(f)][static_cast<size_t>(p)] =
                    eyeWeight(samplePosition(f - kEyeSamples) - (p + 0.5));
        return t;
    }();
    return w;
}

} // namespace

double eyeWeight(double distance)
{
    // Not normalised: the weight is 1 at distance 0 and still about 0.011 at exactly kEyeReach, so
    // whoever sums with it must divide by the weights' total.
    return std::abs(distance) > kEyeReach ? 0.0 : std::exp(-0.5 * distance * distance / (kEyeSigma * kEyeSigma));
}

const LabTables& LabTables::get()
{
    static const LabTables t = [] {
        LabTables out;
        // One entry past the last step, held at the value for 1.0, lets read() and slope() look at
        // table[i + 1] even when the input is clamped to the top step.
        for (int i = 0; i <= kLinearSteps + 1; ++i) {
            const double c = std::min(1.0, static_cast<double>(i) / kLinearSteps);
            out.linear[static_cast<size_t>(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        for (int i = 0; i <= kCubeSteps + 1; ++i) {
            const double t = std::min(1.0, static_cast<double>(i) / kCubeSteps);
            // The two branches meet at 216 / 24389, where both give 24 / 116, so the table has no
            // jump there.
            out.cube[static_cast<size_t>(i)] = t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
        }
        return out;
    }();
    return t;
}

EyeFootprint eyeFootprintOf(const std::vector<float>& srgb)
{
    EyeFootprint out;
    constexpr size_t cell = kEyeCell, side = kFootprintSide;
    out.samples.assign(side * side * 3, 0.0f);
    // A picture of the wrong size gives 243 zero samples and a zero colour, so the samples can be
    // indexed in either case.
    if (srgb.size() != cell * cell * 3)
        return out;
    const CellWeights& w = cellWeights();
    // Across each pixel row first, then down, by channel: each sum runs over
    // its pixels in order, the footprint's samples two by two (the last
    // pair's second weights 0), five pairs kept apart so that they are
    // summed together.
    using Pair = double __attribute__((vector_size(16)));
    struct Row {
        Pair p0{}, p1{}, p2{}, p3{}, p4{};
        void add(const Row& w, Pair v)
        {
            p0 += w.p0 * v, p1 += w.p1 * v, p2 += w.p2 * v, p3 += w.p3 * v, p4 += w.p4 * v;
        }
        double operator[](size_t f) const
        {
            const Pair& p = f < 2 ? p0 : f < 4 ? p1 : f < 6 ? p2 : f < 8 ? p3 : p4;
            return p[f % 2];
        }
    };
    static_assert(side <= 10, "five pairs hold the footprint's samples across");
    // The weights turned round, so that one pixel's weights for all nine samples lie together.
    // They depend on constants only, which is why one static copy serves every call.
    static const std::array<Row, cell> byPixel = [&w] {
        std::array<Row, cell> t{};
        for (size_t p = 0; p < cell; ++p) {
            double x[10] = {};
            for (size_t f = 0; f < side; ++f)
                x[f] = w[f][p];
            t[p].p0 = Pair{x[0], x[1]}, t[p].p1 = Pair{x[2], x[3]}, t[p].p2 = Pair{x[4], x[5]};
            t[p].p3 = Pair{x[6], x[7]}, t[p].p4 = Pair{x[8], x[9]};
        }
        return t;
    }();
    // Each row of 22 pixels shrinks to 9 sums here, so the pass down handles 9 columns instead of
    // 22.
    std::array<std::array<Row, cell>, 3> across;
    for (size_t ch = 0; ch < 3; ++ch)
        for (size_t py = 0; py < cell; ++py) {
            Row a;
            for (size_t px = 0; px < cell; ++px) {
                const double v = srgb[(py * cell + px) * 3 + ch];
                a.add(byPixel[px], Pair{v, v});
            }
            across[ch][py] = a;
        }
    std::array<std::array<std::array<double, side>, side>, 3> full;
    for (size_t ch = 0; ch < 3; ++ch)
        for (size_t fy = 0; fy < side; ++fy) {
            Row f;
            for (size_t py = 0; py < cell; ++py)
                f.add(across[ch][py], Pair{w[fy][py], w[fy][py]});
            for (size_t fx = 0; fx < side; ++fx) {
                // The doubles are kept for the colour alone below; only the stored samples are
                // rounded to float.
                full[ch][fy][fx] = f[fx];
                out.samples[(ch * side + fy) * side + fx] = static_cast<float>(f[fx]);
            }
        }

    // Alone: every cell holds the picture, so each sample of the middle cell
    // gathers the footprints of the cell and its eight neighbours, and the
    // kernel is whole.
    constexpr int n = kEyeSamples;
    // The pixel range is wider than the reach on both sides; the extra pixels weigh 0, so each
    // total is that of the uncut kernel.
    static const std::array<double, n> whole = [] {
        std::array<double, n> t{};
        for (int i = 0; i < n; ++i)
            for (int p = -kEyeReach - kEyeCell; p < 2 * kEyeCell + kEyeReach; ++p)
                t[static_cast<size_t>(i)] += eyeWeight(samplePosition(i) - (p + 0.5));
        return t;
    }();
    Lab sum;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            // What a neighbour holding the same picture spills into this cell equals what this
            // picture spills the opposite way. For i = 0 the columns gathered are 0, 3 and 6, for
            // i = 2 they are 2, 5 and 8, so the index stays within the footprint.
            std::array<double, 3> c{};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    for (size_t ch = 0; ch < 3; ++ch)
                        c[ch] += full[ch][static_cast<size_t>(n + j + n * dy)][static_cast<size_t>(n + i + n * dx)];
            const double norm = whole[static_cast<size_t>(i)] * whole[static_cast<size_t>(j)];
            const Lab lab = labFromSrgb(c[0] / norm, c[1] / norm, c[2] / norm);
            sum.L += lab.L, sum.a += lab.a, sum.b += lab.b;
        }
    }
    // The mean is taken after the conversion to Lab, which is not linear: averaging the sRGB
    // values first would give another colour.
    out.alone = {sum.L / (n * n), sum.a / (n * n), sum.b / (n * n)};
    return out;
}

double edgeWeight(int i, int cells)
{
    const int pixels = cells * kEyeCell;
    const double x = samplePosition(i);
    double sum = 0;
    // The bounds are a pixel wider than the reach, as eyeWeight drops what is too far. Clamping
    // them to the picture is what makes the sum smaller near an edge.
    const int from = std::max(0, static_cast<int>(std::floor(x - kEyeReach - 1)));
    const int to = std::min(pixels, static_cast<int>(std::ceil(x + kEyeReach + 1)));
    for (int p = from; p < to; ++p)
        sum += eyeWeight(x - (p + 0.5));
    return sum;
}

std::vector<EyeSampler::Taps> EyeSampler::tapsAlong(int samples, int cells, int pixels)
{
    std::vector<Taps> taps(static_cast<size_t>(samples));
    // Picture pixels per 1x pixel. With 3 cells (66 1x pixels) and 132 pixels the scale is 2, so
    // pixel p has its middle at (p + 0.5) / 2 and sample 0, at 3.67, gathers pixels 0 to 42.
    const double scale = static_cast<double>(pixels) / (cells * kEyeCell);
    for (int i = 0; i < samples; ++i) {
        const double x = samplePosition(i); // in 1x pixels
        const int from = std::max(0, static_cast<int>(std::floor((x - kEyeReach) * scale)));
        const int to = std::min(pixels, static_cast<int>(std::ceil((x + kEyeReach) * scale)) + 1);
        Taps& t = taps[static_cast<size_t>(i)];
        t.first = from;
        double sum = 0;
        for (int p = from; p < to; ++p) {
            const double w = eyeWeight(x - (p + 0.5) / scale);
            t.weights.push_back(w);
            sum += w;
        }
        // Dividing by the sum covers both the picture's scale and the kernel cut at its edges. The
        // sum is 0 when no pixel middle is within reach, as with one pixel stretched over 3 cells,
        // and the test then avoids dividing by zero.
        for (double& w : t.weights)
            w = sum > 0 ? w / sum : 0;
    }
    return taps;
}

EyeSampler::EyeSampler(int width, int height, int columns, int rows)
    : m_width(std::max(0, width)), m_height(std::max(0, height)), m_across(columns * kEyeSamples),
      m_out(static_cast<size_t>(columns) * kEyeSamples * static_cast<size_t>(rows) * kEyeSamples)
{
    // m_out already holds its zeros, so take() still returns the full number of samples; the empty
    // taps make the later calls add nothing.
    if (m_width == 0 || m_height == 0)
        return;
    m_tx = tapsAlong(m_across, columns, m_width);
    m_ty = tapsAlong(rows * kEyeSamples, rows, m_height);
    m_blurred.resize(static_cast<size_t>(m_across));
}

void EyeSampler::addRow(const float* row)
{
    if (m_row >= m_height)
        return;
    blurAcross(row, m_blurred.data());
    addBlurred(m_blurred.data());
}

// Reads only the taps, which stay fixed after construction, and leaves the row counter alone.
// Calls may therefore overlap as long as each has its own `out`.
void EyeSampler::blurAcross(const float* row, std::array<double, 3>* out) const
{
    for (int i = 0; i < m_across && !m_tx.empty(); ++i) {
        const Taps& t = m_tx[static_cast<size_t>(i)];
        std::array<double, 3> c{};
        for (size_t k = 0; k < t.weights.size(); ++k) {
            const float* p = row + (static_cast<size_t>(t.first) + k) * 3;
            c[0] += t.weights[k] * p[0], c[1] += t.weights[k] * p[1], c[2] += t.weights[k] * p[2];
        }
        out[i] = c;
    }
}

void EyeSampler::addBlurred(const std::array<double, 3>* blurred)
{
    if (m_row >= m_height)
        return;
    // The row's index comes from this counter, not from the caller, so rows given out of order
    // would be weighted as the wrong ones.
    const int y = m_row++;
    // Into each row of samples that gathers this row, rows in order as each
    // sample's taps run.
    while (m_firstOpen < m_ty.size() &&
           m_ty[m_firstOpen].first + static_cast<int>(m_ty[m_firstOpen].weights.size()) <= y)
        ++m_firstOpen;
    // The taps' first rows never decrease with j, so the loop can stop at the first sample row
    // that starts below y. It also keeps y - t.first from going negative before the cast.
    for (size_t j = m_firstOpen; j < m_ty.size() && m_ty[j].first <= y; ++j) {
        const Taps& t = m_ty[j];
        const size_t k = static_cast<size_t>(y - t.first);
        if (k >= t.weights.size())
            continue;
        const double w = t.weights[k];
        std::array<double, 3>* out = m_out.data() + j * static_cast<size_t>(m_across);
        for (int i = 0; i < m_across; ++i) {
            const auto& p = blurred[i];
            std::array<double, 3>& c = out[i];
            c[0] += w * p[0], c[1] += w * p[1], c[2] += w * p[2];
        }
    }
}

std::vector<std::array<double, 3>> eyeSamplesOf(const std::vector<float>& srgb, int width, int height, int columns,
                                                int rows)
{
    // A size that doesn't match gives zeros for the whole grid instead of reading past the end of
    // `srgb`.
    if (width <= 0 || height <= 0 || srgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return EyeSampler(0, 0, columns, rows).take();
    EyeSampler sampler(width, height, columns, rows);
    for (int y = 0; y < height; ++y)
        sampler.addRow(srgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3);
    return sampler.take();
}

double LightnessMap::operator()(double L) const
{
    double low = photoLow, high = photoHigh;
    // Also keeps the division below away from a zero range. A photo from 50 to 51 on a palette
    // from 20 to 90 takes L = 50 to 55.
    if (high - low < kFlatLightness)
        low = 0, high = 100;
    const double mapped = paletteLow + (L - low) / (high - low) * (paletteHigh - paletteLow);
    // std::clamp needs its bounds in order, hence the min and max in case paletteLow is above
    // paletteHigh.
    return std::clamp(mapped, std::min(paletteLow, paletteHigh), std::max(paletteLow, paletteHigh));
}

// Takes its own copy because nth_element reorders it. For {4, 1, 3, 2} and q = 0.5 the position is
// 1.5, between ranks 1 and 2, which hold 2 and 3, so the result is 2.5.
double quantileOf(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
    const auto i = static_cast<size_t>(at);
    // The values of ranks i and i + 1 (as the sorted values would hold them).
    const auto nth = values.begin() + static_cast<std::ptrdiff_t>(i);
    std::nth_element(values.begin(), nth, values.end());
    if (i + 1 >= values.size())
        return *nth;
    // nth_element leaves nothing smaller after `nth`, so the least value there is the next rank,
    // found without a full sort.
    const double next = *std::min_element(nth + 1, values.end());
    const double f = at - static_cast<double>(i);
    return *nth * (1 - f) + next * f;
}

} // namespace tavolin
