#include "mosaic/mosaic.h"

#include "mosaic/nearest_swatches.h"

#include "base/threads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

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

// How far a cell's detail value may be from a swatch's for the cell to be
// the swatch's own.
constexpr float kSameDetail = 1e-4f;

OkLab okLabFromLinear(float r, float g, float b)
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
void addPixel(Sum& sum, std::uint32_t p, bool alpha, const float bg[3], std::uint32_t background)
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
            if (a <= 0)
                continue;
            if (!any || (p & 0xFFFFFF) != last) {
                c = labFromSrgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
                last = p & 0xFFFFFF, any = true;
            }
            opaque.emplace_back(c, a);
            weight += a, mean.L += c.L * a, mean.a += c.a * a, mean.b += c.b * a;
        }
    }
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
        colour = colour << 4 | static_cast<std::uint32_t>(digit);
    }
    return colour;
}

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
    if (sum.n == 0)
        return okLabFromLinear(bg[0], bg[1], bg[2]);
    return okLabFromLinear(static_cast<float>(sum.r / sum.n), static_cast<float>(sum.g / sum.n),
                           static_cast<float>(sum.b / sum.n));
}

namespace {

// For each pixel along one side, its bin over the cut (-1 outside it); and
// for each bin, the pixels it covers, [from, to) (none when the bin is
// narrower than a pixel).
struct BinsAlong {
    std::vector<int> binOf;
    std::vector<std::pair<int, int>> pixels;
};

BinsAlong binsAlong(int pixels, double start, double length, int bins)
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

Cut cutOf(const PixelView& image, int columns, int rows)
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
std::optional<std::vector<float>> cellDetail(const Bins& bins, int column, int row)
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
bool sameDetail(const std::vector<float>& x, const Swatch& swatch)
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
float firstDetailValue(const Swatch& swatch)
{
    return swatch.detail.empty() ? -1 : swatch.detail.front();
}

// Each cell's mean colour over its samples.
std::vector<Lab> cellColours(const std::vector<Lab>& target, int columns, int rows)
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

} // namespace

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

std::vector<int> diffusedChoice(const std::vector<Lab>& wanted, int columns, const std::vector<Lab>& choices,
                                const std::vector<bool>& fixed, const std::vector<int>& start)
{
    std::vector<int> chosen = start;
    chosen.resize(wanted.size(), 0);
    if (choices.empty() || columns <= 0)
        return chosen;
    const int rows = static_cast<int>(wanted.size()) / columns;
    std::vector<Lab> want = wanted;
    // Among many choices, the nearest from a tree (the same one: the first of
    // the nearest).
    std::optional<NearestSwatches> tree;
    if (choices.size() > kCandidatesPerCellOfMany)
        tree.emplace(choices);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const size_t i = static_cast<size_t>(r * columns + c);
            if (fixed[i])
                continue;
            size_t best = 0;
            if (tree) {
                best = static_cast<size_t>(tree->nearest(want[i], 1).front());
            } else {
                double nearest = deltaE(want[i], choices[0]);
                for (size_t k = 1; k < choices.size(); ++k)
                    if (const double d = deltaE(want[i], choices[k]); d < nearest)
                        best = k, nearest = d;
            }
            chosen[i] = static_cast<int>(best);
            const Lab err{want[i].L - choices[best].L, want[i].a - choices[best].a, want[i].b - choices[best].b};
            auto carry = [&](int dc, int dr, double share) {
                const int cc = c + dc, rr = r + dr;
                if (cc < 0 || cc >= columns || rr >= rows)
                    return;
                const size_t t = static_cast<size_t>(rr * columns + cc);
                if (fixed[t])
                    return;
                want[t].L += err.L * share, want[t].a += err.a * share, want[t].b += err.b * share;
            };
            carry(1, 0, 7.0 / 16);
            carry(-1, 1, 3.0 / 16);
            carry(0, 1, 5.0 / 16);
            carry(1, 1, 1.0 / 16);
        }
    }
    return chosen;
}

namespace {

// The part of `image` a crop keeps, cut to the image (empty when they do not
// meet).
PixelView cropped(const PixelView& image, const std::optional<Crop>& crop)
{
    if (!crop)
        return image;
    const long x0 = std::max<long>(0, crop->x), y0 = std::max<long>(0, crop->y);
    const long x1 = std::min<long>(image.width, long(crop->x) + std::max(0, crop->width));
    const long y1 = std::min<long>(image.height, long(crop->y) + std::max(0, crop->height));
    PixelView out = image;
    if (x1 <= x0 || y1 <= y0) {
        out.width = out.height = 0;
        return out;
    }
    out.pixels = image.pixels + image.stride * static_cast<size_t>(y0) + static_cast<size_t>(x0);
    out.width = static_cast<int>(x1 - x0), out.height = static_cast<int>(y1 - y0);
    return out;
}

} // namespace

Mosaic makeMosaic(const PixelView& uncut, int columns, int rows, const std::vector<Swatch>& swatches,
                  const MosaicOptions& options, std::uint32_t background)
{
    Mosaic out;
    const PixelView image = cropped(uncut, options.crop);
    // The swatches the options leave in.
    std::vector<const Swatch*> pool;
    pool.reserve(swatches.size());
    for (const Swatch& s : swatches)
        if ((s.kinds & options.without) == 0)
            pool.push_back(&s);
    if (columns <= 0 || rows <= 0 || pool.empty() || image.width <= 0 || image.height <= 0 || !image.pixels)
        return out;
    float bg[3];
    linearBackground(background, bg);
    const bool adjusted = options.brightness != 0 || options.contrast != 0;

    const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    std::vector<int> chosen(count, 0); // indices into pool
    std::vector<bool> fixed(count, false);
    // Each swatch's first detail value, side by side: only a swatch whose
    // first value is the cell's need be compared in full.
    std::vector<float> firstValues;
    bool anyHashed = false; // whether some swatch is known by its cell's hash
    if (!adjusted) {
        firstValues.reserve(pool.size());
        for (const Swatch* s : pool) {
            firstValues.push_back(firstDetailValue(*s));
            anyHashed = anyHashed || (s->detail.empty() && s->cellHash);
        }
    }
    // The image read one row of cells at a time, the rows shared among
    // threads in a large grid: its cells known again, and its bins' rows
    // blurred across for the eye, then gathered down in order.
    const Bins bins(image, columns, rows, bg, background);
    EyeSampler eye(bins.width(), bins.height(), columns, rows);
    const size_t across = static_cast<size_t>(eye.samplesAcross());
    std::vector<std::array<double, 3>> blurred(static_cast<size_t>(bins.height()) * across);
    std::vector<char> known(count, 0); // the cells known again (a byte each: threads write them side by side)
    const size_t bandShares =
        threadsWorthStarting(static_cast<size_t>(bins.width()) * static_cast<size_t>(bins.height()), kBinsPerThread, 8);
    runJobs(bandShares, JobThreads::WithCaller, [&](size_t share) {
        Bins band = bins;
        std::vector<float> srgb;
        for (int r = static_cast<int>(share); r < rows; r += static_cast<int>(bandShares)) {
            band.read(r * kMosaicDetail, kMosaicDetail);
            for (int c = 0; c < columns && !adjusted; ++c) {
                const size_t i = static_cast<size_t>(r * columns + c);
                // A cell that is a swatch's own cell keeps it.
                const auto detail = cellDetail(band, c, r);
                if (!detail)
                    continue;
                const float first = detail->front();
                const std::optional<std::uint64_t> hash = anyHashed ? detailHash(*detail) : std::nullopt;
                for (size_t s = 0; s < pool.size(); ++s) {
                    const Swatch& w = *pool[s];
                    if (w.detail.empty() ? hash && w.cellHash == hash
                                         : std::abs(first - firstValues[s]) <= kSameDetail && sameDetail(*detail, w)) {
                        chosen[i] = static_cast<int>(s), known[i] = 1;
                        break;
                    }
                }
            }
            for (int y = r * kMosaicDetail; y < (r + 1) * kMosaicDetail; ++y) {
                std::array<double, 3>* row = blurred.data() + static_cast<size_t>(y) * across;
                if (band.repeatsRowAbove(y)) { // the same blur as the row above
                    std::copy(row - across, row, row);
                    continue;
                }
                band.srgbRow(y, srgb);
                eye.blurAcross(srgb.data(), row);
            }
        }
    });
    for (int y = 0; y < bins.height(); ++y)
        eye.addBlurred(blurred.data() + static_cast<size_t>(y) * across);
    std::vector<std::array<double, 3>>().swap(blurred);
    for (size_t i = 0; i < count; ++i)
        fixed[i] = known[i] != 0;
    auto entriesOf = [&](const std::vector<int>& indices) {
        std::vector<int> entries;
        entries.reserve(indices.size());
        for (int s : indices)
            entries.push_back(pool[static_cast<size_t>(s)]->entry);
        return entries;
    };
    if (std::all_of(fixed.begin(), fixed.end(), [](bool f) { return f; })) {
        out.entries = entriesOf(chosen);
        return out;
    }

    // The photo as the eye sees it, its lightness mapped onto the palette's,
    // then made brighter or darker and its contrast raised or lowered.
    const std::vector<std::array<double, 3>> seen = eye.take();
    std::vector<Lab> target(seen.size());
    std::vector<double> lightness(seen.size()), palette;
    for (size_t k = 0; k < seen.size(); ++k) {
        target[k] = labFromSrgb(seen[k][0], seen[k][1], seen[k][2]);
        lightness[k] = target[k].L;
    }
    for (const Swatch* s : pool)
        palette.push_back(s->eye.alone.L);
    const LightnessMap map{quantileOf(lightness, 0.02), quantileOf(lightness, 0.98), quantileOf(palette, 0.02),
                           quantileOf(palette, 0.98)};
    const double middle = (map.paletteLow + map.paletteHigh) / 2;
    const double spread = 1 + std::clamp(options.contrast, -100.0, 100.0) / 100;
    const double lift = std::clamp(options.brightness, -100.0, 100.0);
    for (Lab& t : target) {
        t.L = map(t.L);
        if (adjusted)
            t.L = std::clamp(middle + (t.L - middle) * spread + lift, 0.0, 100.0);
    }

    // Each cell's candidates, nearest first: the seed is the first.
    const std::vector<Lab> cells = cellColours(target, columns, rows);
    std::vector<std::vector<int>> candidates(count);
    const int tried = options.candidatesPerCell.value_or(candidatesPerCellFor(pool.size()));
    const NearestSwatches nearest(pool, options.solid);
    // Shared among threads in a large grid from many swatches.
    const size_t each = tried <= 0 ? pool.size() : std::min(pool.size(), static_cast<size_t>(tried));
    const size_t shares = threadsWorthStarting(count * each, kNearestPerThread, 8);
    runJobs(shares, JobThreads::WithCaller, [&](size_t from) {
        for (size_t i = from; i < count; i += shares) {
            if (fixed[i])
                continue;
            candidates[i] = nearest.nearest(cells[i], tried);
            chosen[i] = candidates[i].front();
        }
    });
    std::vector<const EyeFootprint*> footprints;
    footprints.reserve(pool.size());
    std::vector<double> costs;
    for (const Swatch* s : pool) {
        footprints.push_back(&s->eye);
        costs.push_back(options.solid * s->spread);
    }

    EyeSearch search(columns, rows, target, footprints, chosen);
    const int estimateAbove = options.estimateAbove.value_or(estimateAboveFor(columns, rows));
    search.setEstimate(options.exactTrials, estimateAbove);
    if (options.solid != 0)
        search.setCosts(costs);
    out.target = target;
    out.seedDistance = search.distance();
    std::optional<EyeSearch> smooth;
    if (options.diffuse) {
        std::vector<Lab> alone;
        alone.reserve(pool.size());
        for (const Swatch* s : pool)
            alone.push_back(s->eye.alone);
        smooth.emplace(columns, rows, std::move(target), footprints, diffusedChoice(cells, columns, alone, fixed, chosen));
        smooth->setEstimate(options.exactTrials, estimateAbove);
        if (options.solid != 0)
            smooth->setCosts(costs);
    }
    // The two searches side by side: neither reads the other's cells.
    EyeSearch::Trace smoothTrace;
    runJobs(smooth ? 2 : 1, JobThreads::WithCaller, [&](size_t job) {
        if (job == 0)
            search.run(candidates, fixed, options.threads, options.deadline, options.maxSweeps, &out.trace);
        else
            smooth->run(candidates, fixed, options.threads, options.deadline, options.maxSweeps, &smoothTrace);
    });
    out.trace.insert(out.trace.end(), smoothTrace.begin(), smoothTrace.end());
    out.distance = search.distance();
    out.entries = entriesOf(search.chosen());
    if (smooth && smooth->distance() + smooth->meanCost() < out.distance + search.meanCost()) {
        out.distance = smooth->distance();
        out.entries = entriesOf(smooth->chosen());
    }
    return out;
}

std::vector<int> makeMosaic(const PixelView& image, int columns, int rows, const std::vector<Swatch>& swatches,
                            bool diffuse, std::uint32_t background)
{
    MosaicOptions options;
    options.diffuse = diffuse;
    return makeMosaic(image, columns, rows, swatches, options, background).entries;
}

} // namespace tavolin
