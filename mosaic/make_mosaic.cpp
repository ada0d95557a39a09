#include "mosaic/mosaic.h"

// Making a mosaic: the crop, the search for each cell's picture, and the
// error diffusion that starts it (mosaic.h).

#include "mosaic/mosaic_bins.h"
#include "mosaic/nearest_swatches.h"

#include "base/threads.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace tavolin {

using namespace bins;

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
