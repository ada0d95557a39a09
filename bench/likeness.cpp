// How close mosaics come to their photographs, seen from a few steps back.
//
// For each photograph and each grid size, with and without error diffusion:
// the photo's middle is cut to the grid's shape and scaled to the size of a
// picture saved at 1x (22 pixels a cell); the mosaic, made as the window makes
// it, is drawn as "Save picture..." draws it.
//
// D (lower is better): both are blurred with a Gaussian of sigma 6 pixels on
// their 8-bit sRGB values (cut off at 18 pixels, the kernel renormalised at
// the edges) and turned into CIELAB (D65). The photo's lightness is mapped
// onto the palette's range, P2 to P98 of the blurred lightness of each
// picture's cell in a mosaic of that picture alone: L' = clip(P2 + (L - p2) /
// (p98 - p2) * (P98 - P2)), p2 and p98 the photo's own percentiles (from the
// whole scale, 0 to 100, for a photo with under 2 of spread). D is the mean
// Delta E 1976 between the mapped photo and the blurred mosaic.
//
// Beside it, the reference: a slow search, every picture tried in every cell
// at full resolution, until a sweep changes nothing, from the better of the
// two mosaics and again from each cell's nearest picture by colour; the
// lower D of the two is the best known for that photograph.
//
// With --prefer-solid, the mosaics are made as "Prefer solid emoji" makes
// them (the reference stays the plain search's).
//
// With --size CxR, the mosaics (and the reference) are of that grid size
// alone, in place of 12 by 10 and 15 by 8.
//
// With --exact-trials N, the search works out exactly the change of only the
// N candidates of a cell its estimate ranks best (0: of every candidate);
// with --candidates N, a cell tries its N nearest (0: every picture).
//
// With --every-emoji, the mosaics choose among every emoji as well, as the
// window's "Use every emoji" makes them; the lightness range is that of all
// the pictures in use, and the reference tries in each cell only the 64
// pictures nearest by colour alone to the mapped photo's mean over the cell.
//
// The older likeness, for comparison: both blurred in linear light, (2 r(L)
// + r(a) + r(b)) / 4, r being the Pearson correlation of a channel.
//
//   bench_likeness [--show NAME --out DIR] [--no-reference] [--every-emoji] [--prefer-solid]
//                  [--exact-trials N] [--candidates N] [--size CxR] PHOTO...
//
// prints one line per photograph and the means and worst; with --show, the
// photograph whose file name contains NAME is written to DIR beside its
// mosaic (12 columns, no diffusion) as mosaic-photo.jpg and mosaic.png.
#include "bench_support.h"
#include "picture/mosaic_maker.h"
#include "picture/picture_reading.h"
#include "picture/swatches.h"
#include "picture/render.h"
#include "picture/emoji_pictures.h"
#include "picture/emoji_swatches.h"
#include "picture/pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace tavolin;

namespace {

double linear(int v)
{
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// An image as three planes.
struct Planes {
    int width = 0, height = 0;
    std::array<std::vector<double>, 3> c;
};

// An image as three planes of linear light, or with `srgb` of sRGB values
// (0 to 255).
Planes planesOf(const QImage& source, bool srgb = false)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    Planes p;
    p.width = image.width(), p.height = image.height();
    for (auto& v : p.c)
        v.resize(size_t(p.width) * size_t(p.height));
    for (int y = 0; y < p.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < p.width; ++x) {
            const size_t i = size_t(y) * size_t(p.width) + size_t(x);
            const int v[3] = {qRed(row[x]), qGreen(row[x]), qBlue(row[x])};
            for (size_t k = 0; k < 3; ++k)
                p.c[k][i] = srgb ? v[k] : linear(v[k]);
        }
    }
    return p;
}

// Separable Gaussian blur, edges repeated.
void blur(Planes& p, double sigma)
{
    const int radius = int(std::ceil(3 * sigma));
    std::vector<double> kernel(size_t(2 * radius + 1));
    double total = 0;
    for (int k = -radius; k <= radius; ++k)
        total += kernel[size_t(k + radius)] = std::exp(-0.5 * k * k / (sigma * sigma));
    for (double& k : kernel)
        k /= total;
    std::vector<double> tmp;
    for (auto& plane : p.c) {
        tmp.assign(plane.size(), 0);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                double s = 0;
                for (int k = -radius; k <= radius; ++k)
                    s += kernel[size_t(k + radius)] *
                         plane[size_t(y) * size_t(p.width) + size_t(std::clamp(x + k, 0, p.width - 1))];
                tmp[size_t(y) * size_t(p.width) + size_t(x)] = s;
            }
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                double s = 0;
                for (int k = -radius; k <= radius; ++k)
                    s += kernel[size_t(k + radius)] *
                         tmp[size_t(std::clamp(y + k, 0, p.height - 1)) * size_t(p.width) + size_t(x)];
                plane[size_t(y) * size_t(p.width) + size_t(x)] = s;
            }
    }
}

// Linear sRGB planes to CIELAB (D65), in place.
void toLab(Planes& p)
{
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    for (size_t i = 0; i < p.c[0].size(); ++i) {
        const double r = p.c[0][i], g = p.c[1][i], b = p.c[2][i];
        const double X = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
        const double Y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
        const double Z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
        const double fx = f(X), fy = f(Y), fz = f(Z);
        p.c[0][i] = 116 * fy - 16;
        p.c[1][i] = 500 * (fx - fy);
        p.c[2][i] = 200 * (fy - fz);
    }
}

double pearson(const std::vector<double>& x, const std::vector<double>& y)
{
    const double n = double(x.size());
    double mx = 0, my = 0;
    for (size_t i = 0; i < x.size(); ++i)
        mx += x[i], my += y[i];
    mx /= n, my /= n;
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < x.size(); ++i)
        sxy += (x[i] - mx) * (y[i] - my), sxx += (x[i] - mx) * (x[i] - mx), syy += (y[i] - my) * (y[i] - my);
    return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
}

double likeness(const QImage& photo, const QImage& mosaic)
{
    Planes a = planesOf(photo), b = planesOf(mosaic);
    for (Planes* p : {&a, &b}) {
        blur(*p, 6);
        toLab(*p);
    }
    return (2 * pearson(a.c[0], b.c[0]) + pearson(a.c[1], b.c[1]) + pearson(a.c[2], b.c[2])) / 4;
}

// The photo's middle in the grid's shape, at the size of a 1x saved picture.
QImage reference(const QImage& photo, GridSize size)
{
    const int columns = size.columns, rows = size.rows;
    int w = photo.width(), h = photo.height();
    if (qint64(w) * rows > qint64(h) * columns)
        w = int(qint64(h) * columns / rows);
    else
        h = int(qint64(w) * rows / columns);
    const QImage middle = photo.copy((photo.width() - w) / 2, (photo.height() - h) / 2, w, h);
    return middle.scaled(columns * kPictureCell, rows * kPictureCell, Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
}

constexpr double kSigma = 6;
constexpr int kReach = 18;

double weight(int d)
{
    return std::abs(d) > kReach ? 0.0 : std::exp(-0.5 * d * d / (kSigma * kSigma));
}

// The kernel's weights that fall inside a row of n pixels, at each pixel.
std::vector<double> edgeSums(int n)
{
    std::vector<double> sums(size_t(n), 0);
    for (int x = 0; x < n; ++x)
        for (int p = std::max(0, x - kReach); p <= std::min(n - 1, x + kReach); ++p)
            sums[size_t(x)] += weight(x - p);
    return sums;
}

// The eye's blur: separable, renormalised at the edges.
void eyeBlur(Planes& p)
{
    const std::vector<double> nx = edgeSums(p.width), ny = edgeSums(p.height);
    std::vector<double> tmp;
    for (auto& plane : p.c) {
        tmp.assign(plane.size(), 0);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                double s = 0;
                for (int q = std::max(0, x - kReach); q <= std::min(p.width - 1, x + kReach); ++q)
                    s += weight(x - q) * plane[size_t(y) * size_t(p.width) + size_t(q)];
                tmp[size_t(y) * size_t(p.width) + size_t(x)] = s / nx[size_t(x)];
            }
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                double s = 0;
                for (int q = std::max(0, y - kReach); q <= std::min(p.height - 1, y + kReach); ++q)
                    s += weight(y - q) * tmp[size_t(q) * size_t(p.width) + size_t(x)];
                plane[size_t(y) * size_t(p.width) + size_t(x)] = s / ny[size_t(y)];
            }
    }
}

struct Colour {
    double L, a, b;
};

Colour labOfSrgb(double r, double g, double b)
{
    auto lin = [](double v) {
        const double c = std::clamp(v / 255.0, 0.0, 1.0);
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    const double lr = lin(r), lg = lin(g), lb = lin(b);
    const double X = (0.4124564 * lr + 0.3575761 * lg + 0.1804375 * lb) / 0.95047;
    const double Y = 0.2126729 * lr + 0.7151522 * lg + 0.0721750 * lb;
    const double Z = (0.0193339 * lr + 0.1191920 * lg + 0.9503041 * lb) / 1.08883;
    const double fx = f(X), fy = f(Y), fz = f(Z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double distance(const Colour& x, const Colour& y)
{
    return std::sqrt((x.L - y.L) * (x.L - y.L) + (x.a - y.a) * (x.a - y.a) + (x.b - y.b) * (x.b - y.b));
}

double percentile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    const double at = q * double(v.size() - 1);
    const size_t i = size_t(at);
    if (i + 1 >= v.size())
        return v.back();
    return v[i] + (v[i + 1] - v[i]) * (at - double(i));
}

// The pictures as the benchmark sees them, from the window's own drawing:
// each picture's cell at 1x, its mean colour in a mosaic of it alone, and
// the lightness range.
struct Palette1x {
    std::vector<int> entries;
    std::vector<std::array<double, 3 * 22 * 22>> cells; // sRGB, row after row
    std::vector<Colour> alone;
    double low = 0, high = 100;                          // P2, P98
};

// The blurred colour of a cell in a mosaic of that cell alone, away from the
// edges: the blur of the cell repeated every 22 pixels, averaged over it.
Colour aloneColour(const std::array<double, 3 * 22 * 22>& cell)
{
    std::array<double, 22> w{};
    double total = 0;
    for (int d = -kReach; d <= kReach; ++d)
        total += weight(d), w[size_t(((d % 22) + 22) % 22)] += weight(d);
    std::array<double, 3 * 22 * 22> across{}, both{};
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 22; ++x)
            for (int d = 0; d < 22; ++d)
                for (size_t k = 0; k < 3; ++k)
                    across[size_t(y * 22 + x) * 3 + k] += w[size_t(d)] / total * cell[size_t(y * 22 + (x + d) % 22) * 3 + k];
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 22; ++x)
            for (int d = 0; d < 22; ++d)
                for (size_t k = 0; k < 3; ++k)
                    both[size_t(y * 22 + x) * 3 + k] += w[size_t(d)] / total * across[size_t(((y + d) % 22) * 22 + x) * 3 + k];
    Colour sum{0, 0, 0};
    for (size_t i = 0; i < 22 * 22; ++i) {
        const Colour c = labOfSrgb(both[i * 3], both[i * 3 + 1], both[i * 3 + 2]);
        sum.L += c.L, sum.a += c.a, sum.b += c.b;
    }
    return {sum.L / (22 * 22), sum.a / (22 * 22), sum.b / (22 * 22)};
}

// The pictures of `entries`, drawn by the window's code a grid at a time.
Palette1x paletteOf(Editor& editor, const MosaicMaker& maker, const std::vector<int>& entries)
{
    Palette1x p;
    std::vector<double> lightness;
    editor.SetGridSize(0);
    const int columns = 12; // grid size 0
    for (size_t first = 0; first < entries.size(); first += kCellCount) {
        const std::vector<int> some(entries.begin() + std::ptrdiff_t(first),
                                    entries.begin() + std::ptrdiff_t(std::min(entries.size(), first + kCellCount)));
        editor.pasteCodes(maker.codesOf(some));
        const QImage image = renderComposition(editor, 1, QColor::fromRgb(kPictureBackground));
        const Planes planes = planesOf(image, true);
        for (size_t n = 0; n < some.size(); ++n) {
            const int x0 = int(n) % columns * 22, y0 = int(n) / columns * 22;
            std::array<double, 3 * 22 * 22> cell{};
            for (int y = 0; y < 22; ++y)
                for (int x = 0; x < 22; ++x)
                    for (size_t k = 0; k < 3; ++k)
                        cell[size_t(y * 22 + x) * 3 + k] =
                            planes.c[k][size_t(y0 + y) * size_t(planes.width) + size_t(x0 + x)];
            p.alone.push_back(aloneColour(cell));
            lightness.push_back(p.alone.back().L);
            p.entries.push_back(some[n]);
            p.cells.push_back(cell);
        }
    }
    p.low = percentile(lightness, 0.02), p.high = percentile(lightness, 0.98);
    return p;
}

// The photo at 1x as the eye sees it, its lightness mapped onto the palette's.
std::vector<Colour> mappedTarget(const QImage& photo1x, const Palette1x& palette)
{
    Planes p = planesOf(photo1x, true);
    eyeBlur(p);
    std::vector<Colour> lab(p.c[0].size());
    std::vector<double> L(lab.size());
    for (size_t i = 0; i < lab.size(); ++i) {
        lab[i] = labOfSrgb(p.c[0][i], p.c[1][i], p.c[2][i]);
        L[i] = lab[i].L;
    }
    double lo = percentile(L, 0.02), hi = percentile(L, 0.98);
    if (hi - lo < 2)
        lo = 0, hi = 100;
    for (Colour& c : lab)
        c.L = std::clamp(palette.low + (c.L - lo) / (hi - lo) * (palette.high - palette.low), palette.low,
                         palette.high);
    return lab;
}

double distanceOf(const std::vector<Colour>& target, const QImage& mosaic)
{
    Planes p = planesOf(mosaic, true);
    eyeBlur(p);
    double sum = 0;
    for (size_t i = 0; i < target.size(); ++i)
        sum += distance(target[i], labOfSrgb(p.c[0][i], p.c[1][i], p.c[2][i]));
    return sum / double(target.size());
}

// Each picture's cell blurred alone into a patch reaching kReach pixels round
// its cell.
constexpr int kPatch = 22 + 2 * kReach;
using Patches = std::vector<std::vector<double>>;

Patches patchesOf(const Palette1x& palette, int threads)
{
    Patches patches(palette.cells.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t n; (n = next++) < patches.size();) {
            const auto& cell = palette.cells[n];
            std::vector<double> across(size_t(22 * kPatch * 3), 0);
            std::vector<double> patch(size_t(kPatch * kPatch * 3), 0);
            for (int y = 0; y < 22; ++y)
                for (int u = 0; u < kPatch; ++u)
                    for (int x = 0; x < 22; ++x)
                        for (size_t k = 0; k < 3; ++k)
                            across[size_t(y * kPatch + u) * 3 + k] +=
                                weight(u - kReach - x) * cell[size_t(y * 22 + x) * 3 + k];
            for (int v = 0; v < kPatch; ++v)
                for (int u = 0; u < kPatch; ++u)
                    for (size_t k = 0; k < 3; ++k) {
                        double sum = 0;
                        for (int y = 0; y < 22; ++y)
                            sum += weight(v - kReach - y) * across[size_t(y * kPatch + u) * 3 + k];
                        patch[size_t(v * kPatch + u) * 3 + k] = sum;
                    }
            patches[n] = std::move(patch);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();
    return patches;
}

// The slow reference search at full resolution: the mosaic's blur the sum of
// its cells' patches over the edges' renormalisation. Every picture (or each
// cell's own candidates, when given) is tried in every cell, the best change
// kept, until a sweep changes nothing. Cells three apart share no pixel, so
// each of nine sets of them is shared among threads. Returns palette indices.
class ReferenceSearch {
public:
    ReferenceSearch(const Patches& patches, const std::vector<Colour>& target, GridSize size,
                    std::vector<std::vector<int>> candidates = {})
        : m_target(target), m_columns(size.columns), m_rows(size.rows), m_w(m_columns * 22), m_h(m_rows * 22),
          m_patches(patches), m_candidates(std::move(candidates))
    {
        const std::vector<double> nx = edgeSums(m_w), ny = edgeSums(m_h);
        m_inverse.resize(size_t(m_w) * size_t(m_h));
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x)
                m_inverse[size_t(y * m_w + x)] = 1 / (nx[size_t(x)] * ny[size_t(y)]);
    }

    std::vector<int> run(std::vector<int> start, int threads)
    {
        m_chosen = std::move(start);
        m_sum.assign(size_t(m_w) * size_t(m_h) * 3, 0);
        for (int c = 0; c < m_columns * m_rows; ++c)
            add(c, m_chosen[size_t(c)], 1);
        m_error.resize(size_t(m_w) * size_t(m_h));
        for (size_t i = 0; i < m_error.size(); ++i)
            m_error[i] = errorAt(i, m_sum[i * 3], m_sum[i * 3 + 1], m_sum[i * 3 + 2]);
        for (bool changed = true; changed;) {
            changed = false;
            for (int set = 0; set < 9; ++set) {
                std::vector<int> cells;
                for (int c = 0; c < m_columns * m_rows; ++c)
                    if ((c / m_columns) % 3 * 3 + (c % m_columns) % 3 == set)
                        cells.push_back(c);
                std::atomic<size_t> next{0};
                std::atomic<bool> any{false};
                auto work = [&] {
                    for (size_t k; (k = next++) < cells.size();)
                        if (improve(cells[k]))
                            any = true;
                };
                std::vector<std::thread> pool;
                for (int t = 1; t < threads; ++t)
                    pool.emplace_back(work);
                work();
                for (auto& t : pool)
                    t.join();
                changed = changed || any;
            }
        }
        return m_chosen;
    }

private:
    double errorAt(size_t i, double r, double g, double b) const
    {
        const double w = m_inverse[i];
        return distance(labOfSrgb(r * w, g * w, b * w), m_target[i]);
    }
    void add(int cell, int s, double sign)
    {
        const int x0 = (cell % m_columns) * 22 - kReach, y0 = (cell / m_columns) * 22 - kReach;
        const std::vector<double>& patch = m_patches[size_t(s)];
        for (int v = 0; v < kPatch; ++v) {
            const int y = y0 + v;
            if (y < 0 || y >= m_h)
                continue;
            for (int u = 0; u < kPatch; ++u) {
                const int x = x0 + u;
                if (x < 0 || x >= m_w)
                    continue;
                for (size_t k = 0; k < 3; ++k)
                    m_sum[size_t(y * m_w + x) * 3 + k] += sign * patch[size_t(v * kPatch + u) * 3 + k];
            }
        }
    }
    bool improve(int cell)
    {
        const int x0 = (cell % m_columns) * 22 - kReach, y0 = (cell / m_columns) * 22 - kReach;
        const int current = m_chosen[size_t(cell)];
        int best = current;
        double bestChange = -1e-9;
        auto tryOne = [&](int s) {
            if (s == current)
                return;
            const std::vector<double>& to = m_patches[size_t(s)];
            const std::vector<double>& from = m_patches[size_t(current)];
            double change = 0;
            for (int v = 0; v < kPatch; ++v) {
                const int y = y0 + v;
                if (y < 0 || y >= m_h)
                    continue;
                for (int u = 0; u < kPatch; ++u) {
                    const int x = x0 + u;
                    if (x < 0 || x >= m_w)
                        continue;
                    const size_t i = size_t(y * m_w + x), k = size_t(v * kPatch + u) * 3;
                    change += errorAt(i, m_sum[i * 3] + to[k] - from[k], m_sum[i * 3 + 1] + to[k + 1] - from[k + 1],
                                      m_sum[i * 3 + 2] + to[k + 2] - from[k + 2]) -
                              m_error[i];
                }
            }
            if (change < bestChange)
                best = s, bestChange = change;
        };
        if (m_candidates.empty())
            for (int s = 0; s < int(m_patches.size()); ++s)
                tryOne(s);
        else
            for (int s : m_candidates[size_t(cell)])
                tryOne(s);
        if (best == current)
            return false;
        add(cell, current, -1);
        add(cell, best, 1);
        m_chosen[size_t(cell)] = best;
        for (int y = std::max(0, y0); y < std::min(m_h, y0 + kPatch); ++y)
            for (int x = std::max(0, x0); x < std::min(m_w, x0 + kPatch); ++x) {
                const size_t i = size_t(y * m_w + x);
                m_error[i] = errorAt(i, m_sum[i * 3], m_sum[i * 3 + 1], m_sum[i * 3 + 2]);
            }
        return true;
    }

    const std::vector<Colour>& m_target;
    int m_columns, m_rows, m_w, m_h;
    const Patches& m_patches;
    std::vector<std::vector<int>> m_candidates;
    std::vector<double> m_inverse, m_sum, m_error;
    std::vector<int> m_chosen;
};

// The pictures the reference tries in a cell with every emoji.
constexpr size_t kEmojiCandidates = 64;

// Each cell's pictures, nearest first by colour alone to the mapped photo's
// mean over the cell; `keep` of them (0: all). The first of each is a start
// of the benchmark's own.
std::vector<std::vector<int>> nearestPictures(const Palette1x& palette, const std::vector<Colour>& target,
                                              GridSize size, size_t keep)
{
    const int columns = size.columns, w = columns * 22;
    std::vector<std::vector<int>> nearest;
    for (int cell = 0; cell < size.cellCount(); ++cell) {
        Colour mean{0, 0, 0};
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 22; ++x) {
                const Colour& t = target[size_t(((cell / columns) * 22 + y) * w + (cell % columns) * 22 + x)];
                mean.L += t.L / (22 * 22), mean.a += t.a / (22 * 22), mean.b += t.b / (22 * 22);
            }
        std::vector<std::pair<double, int>> by;
        for (int s = 0; s < int(palette.alone.size()); ++s)
            by.emplace_back(distance(mean, palette.alone[size_t(s)]), s);
        const size_t n = keep ? std::min(keep, by.size()) : by.size();
        std::partial_sort(by.begin(), by.begin() + std::ptrdiff_t(n), by.end());
        std::vector<int> pictures;
        for (size_t i = 0; i < n; ++i)
            pictures.push_back(by[i].second);
        nearest.push_back(std::move(pictures));
    }
    return nearest;
}

QImage mosaicImage(Editor& editor, GridSize size, const std::vector<std::pair<int, std::string>>& codes)
{
    if (size == kDesignedSize || size == kWideSize)
        editor.SetGridSize(size == kWideSize ? 1 : 0);
    else
        editor.setGridSize(size);
    editor.pasteCodes(codes);
    return renderComposition(editor, 1, QColor::fromRgb(kPictureBackground));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString show, out;
    bool withReference = true, everyEmoji = false, preferSolid = false;
    std::optional<int> exactTrials, candidates;
    std::vector<GridSize> sizes{kDesignedSize, kWideSize};
    QStringList photos;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--show") && i + 1 < args.size())
            show = args[++i];
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == QLatin1String("--no-reference"))
            withReference = false;
        else if (args[i] == QLatin1String("--every-emoji"))
            everyEmoji = true;
        else if (args[i] == QLatin1String("--prefer-solid"))
            preferSolid = true;
        else if (args[i] == QLatin1String("--exact-trials") && i + 1 < args.size())
            exactTrials = args[++i].toInt();
        else if (args[i] == QLatin1String("--candidates") && i + 1 < args.size())
            candidates = args[++i].toInt();
        else if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
            const QStringList sides = args[++i].split(QLatin1Char('x'));
            const GridSize size{sides.value(0).toInt(), sides.value(1).toInt()};
            if (sides.size() != 2 || !size.valid()) {
                std::fprintf(stderr, "--size takes CxR, each 1 to %d\n", kMaxGridSide);
                return 2;
            }
            sizes = {size};
        }
        else
            photos << args[i];
    }
    Palette palette = std::get<Palette>(loadPalette());
    bench::NoWarnings warnings;
    Editor editor(palette, warnings);
    // With every emoji: the window's choice "Use every emoji", the emoji
    // drawn as the window draws them.
    std::optional<EmojiPictures> emoji;
    if (everyEmoji) {
        emoji.emplace();
        editor.setCodePictures(&*emoji);
    }
    MosaicMaker maker(palette, everyEmoji ? &*emoji : nullptr);
    maker.setEveryEmoji(everyEmoji);
    std::vector<Swatch> swatches = paletteSwatches(palette, QColor::fromRgb(kPictureBackground));
    if (everyEmoji)
        for (Swatch& s : emojiSwatches(palette, kEmojiEntryBase, QColor::fromRgb(kPictureBackground)))
            swatches.push_back(std::move(s));
    std::vector<int> pictures;
    for (const Swatch& s : swatches)
        pictures.push_back(s.entry);
    swatches.clear();
    const Palette1x palette1x = paletteOf(editor, maker, pictures);
    const int threads = int(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 5u));
    std::printf("%zu pictures, lightness P2 %.1f, P98 %.1f", palette1x.entries.size(), palette1x.low,
                palette1x.high);
    if (everyEmoji)
        std::printf("; the reference tries each cell's %zu nearest", kEmojiCandidates);
    std::printf("\n");
    const Patches patches = withReference ? patchesOf(palette1x, threads) : Patches();

    // [size][diffusion off / on / reference]
    struct Figures {
        double sum = 0, worst = 0, likeness = 0, worstOverReference = 0;
    };
    std::vector<std::array<Figures, 3>> figures(sizes.size());
    std::printf("%-40s", "photograph: D (likeness)");
    for (const GridSize& size : sizes) {
        // The designed sizes by their columns, as the window's Toggle names them.
        const std::string name = size == kDesignedSize || size == kWideSize
                                     ? std::to_string(size.columns)
                                     : std::to_string(size.columns) + "x" + std::to_string(size.rows);
        std::printf(" %17s %17s", name.c_str(), (name + "+diff").c_str());
    }
    std::printf("\n");
    for (const QString& path : photos) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage full = reader.read();
        if (full.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%-40s", qPrintable(QFileInfo(path).fileName().left(40)));
        std::string referenceLine;
        for (size_t mode = 0; mode < sizes.size(); ++mode) {
            const GridSize size = sizes[mode];
            const QImage ref = reference(full, size);
            const std::vector<Colour> target = mappedTarget(ref, palette1x);
            double d[2] = {};
            std::vector<int> made[2];
            for (int diffuse = 0; diffuse < 2; ++diffuse) {
                Result<MosaicPicture> picture = readMosaicImage(path);
                if (failed(picture)) {
                    std::fprintf(stderr, "\n%s: %s\n", qPrintable(path), failureOf(picture).description.c_str());
                    return 1;
                }
                MosaicOptions options;
                options.diffuse = diffuse != 0;
                options.solid = preferSolid ? kPreferSolid : 0;
                options.exactTrials = exactTrials.value_or(options.exactTrials);
                if (candidates)
                    options.candidatesPerCell = candidates;
                const std::vector<int> chosen =
                    maker.fromImage(std::get<MosaicPicture>(picture).image, size, options);
                made[diffuse] = chosen;
                const QImage mosaic = mosaicImage(editor, size, maker.codesOf(chosen));
                d[diffuse] = distanceOf(target, mosaic);
                const double l = likeness(ref, mosaic);
                Figures& f = figures[mode][diffuse];
                f.sum += d[diffuse], f.worst = std::max(f.worst, d[diffuse]), f.likeness += l;
                std::printf(" %8.2f (%5.3f)", d[diffuse], l);
                if (!show.isEmpty() && !out.isEmpty() && mode == 0 && !diffuse &&
                    QFileInfo(path).fileName().contains(show)) {
                    QDir().mkpath(out);
                    ref.save(QDir(out).filePath(QStringLiteral("mosaic-photo.jpg")), "JPEG", 85);
                    mosaic.save(QDir(out).filePath(QStringLiteral("mosaic.png")), "PNG");
                }
            }
            if (withReference) {
                std::vector<int> start;
                for (int e : made[d[1] < d[0] ? 1 : 0])
                    start.push_back(int(std::find(palette1x.entries.begin(), palette1x.entries.end(), e) -
                                        palette1x.entries.begin()));
                // From the method's better mosaic and from a start of its
                // own; the better of the two.
                std::vector<std::vector<int>> nearest =
                    nearestPictures(palette1x, target, size, everyEmoji ? kEmojiCandidates : 1);
                std::vector<int> nearestStart;
                for (const std::vector<int>& n : nearest)
                    nearestStart.push_back(n.front());
                if (!everyEmoji)
                    nearest.clear();
                ReferenceSearch search(patches, target, size, std::move(nearest));
                double r = 0;
                QImage mosaic;
                for (const std::vector<int>& from : {start, nearestStart}) {
                    std::vector<int> entries;
                    for (int s : search.run(from, threads))
                        entries.push_back(palette1x.entries[size_t(s)]);
                    QImage image = mosaicImage(editor, size, maker.codesOf(entries));
                    const double found = distanceOf(target, image);
                    if (mosaic.isNull() || found < r)
                        r = found, mosaic = image;
                }
                Figures& f = figures[mode][2];
                f.sum += r, f.worst = std::max(f.worst, r), f.likeness += likeness(ref, mosaic);
                for (int diffuse = 0; diffuse < 2; ++diffuse)
                    figures[mode][diffuse].worstOverReference =
                        std::max(figures[mode][diffuse].worstOverReference, d[diffuse] / r - 1);
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, " %8.2f %+5.1f%%", r, 100 * (std::min(d[0], d[1]) / r - 1));
                referenceLine += buffer;
            }
        }
        std::printf("\n");
        if (withReference)
            std::printf("%-40s%s\n", "  reference, best over it", referenceLine.c_str());
        std::fflush(stdout);
    }
    const double n = std::max<double>(1, photos.size());
    std::printf("%-40s", "mean D (likeness)");
    for (size_t mode = 0; mode < sizes.size(); ++mode)
        for (int diffuse = 0; diffuse < 2; ++diffuse)
            std::printf(" %8.2f (%5.3f)", figures[mode][diffuse].sum / n, figures[mode][diffuse].likeness / n);
    std::printf("\n%-40s", "worst D");
    for (size_t mode = 0; mode < sizes.size(); ++mode)
        for (int diffuse = 0; diffuse < 2; ++diffuse)
            std::printf(" %17.2f", figures[mode][diffuse].worst);
    std::printf("\n");
    if (withReference) {
        std::printf("%-40s", "reference: mean D (likeness), worst");
        for (size_t mode = 0; mode < sizes.size(); ++mode)
            std::printf(" %8.2f (%5.3f) %8.2f", figures[mode][2].sum / n, figures[mode][2].likeness / n,
                        figures[mode][2].worst);
        std::printf("\n%-40s", "mean over the reference's mean");
        for (size_t mode = 0; mode < sizes.size(); ++mode)
            for (int diffuse = 0; diffuse < 2; ++diffuse)
                std::printf(" %+16.1f%%", 100 * (figures[mode][diffuse].sum / figures[mode][2].sum - 1));
        std::printf("\n%-40s", "worst photograph over its reference");
        for (size_t mode = 0; mode < sizes.size(); ++mode)
            for (int diffuse = 0; diffuse < 2; ++diffuse)
                std::printf(" %+16.1f%%", 100 * figures[mode][diffuse].worstOverReference);
        std::printf("\n");
    }
    return 0;
}
