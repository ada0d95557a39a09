// Mosaics in the model: the search's distance kept up to date, the search's
// steps and its estimate, the seed, error diffusion, the bound on candidates
// and the nearest candidates, and the exact match of saved pictures, on small
// pictures made here; the search's CIELAB side by side against one sample's.
#include "mosaic/lab_batch.h"
#include "mosaic/mosaic.h"
#include "mosaic/nearest_swatches.h"
#include "images_made_here.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace tavolin;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// A cell of kMosaicDetail pixels a side: white, with a square of `colour`
// `size` pixels a side in its middle (top left at `at` when given).
std::vector<std::uint32_t> cellPixels(std::uint32_t colour, int size, int at = -1)
{
    std::vector<std::uint32_t> pixels(kMosaicDetail * kMosaicDetail, 0xFFFFFFFFu);
    const int from = at < 0 ? (kMosaicDetail - size) / 2 : at;
    for (int y = from; y < from + size; ++y)
        for (int x = from; x < from + size; ++x)
            pixels[static_cast<size_t>(y * kMosaicDetail + x)] = 0xFF000000u | colour;
    return pixels;
}

Swatch swatch(int entry, const std::vector<std::uint32_t>& pixels)
{
    return swatchOf(entry, {pixels.data(), kMosaicDetail, kMosaicDetail, kMosaicDetail, false}, kWhite);
}

// Five pictures: dark red, blue, green, a small black dot, a large grey.
std::vector<Swatch> fixturePalette()
{
    return {swatch(10, cellPixels(0xB01010, 16)), swatch(11, cellPixels(0x1030C0, 16)),
            swatch(12, cellPixels(0x20A020, 14)), swatch(13, cellPixels(0x000000, 6)),
            swatch(14, cellPixels(0x606060, 20))};
}

std::vector<const EyeFootprint*> footprintsOf(const std::vector<Swatch>& swatches)
{
    std::vector<const EyeFootprint*> out;
    for (const Swatch& s : swatches)
        out.push_back(&s.eye);
    return out;
}

// A target that is exactly what the eye sees of `cells`.
std::vector<Lab> seenOf(int columns, int rows, const std::vector<Swatch>& swatches, const std::vector<int>& cells)
{
    const std::vector<Lab> none(static_cast<size_t>(columns * rows * kEyeSamples * kEyeSamples));
    return EyeSearch(columns, rows, none, footprintsOf(swatches), cells).seen();
}

std::vector<int> allOf(const std::vector<Swatch>& swatches)
{
    std::vector<int> all;
    for (size_t s = 0; s < swatches.size(); ++s)
        all.push_back(static_cast<int>(s));
    return all;
}

} // namespace

TEST(EyeSearch, DistanceKeptUpToDateEqualsDistanceFromScratch)
{
    const std::vector<Swatch> palette = fixturePalette();
    // A target no mosaic of these meets: a ramp from dark red to pale blue.
    constexpr int columns = 7, rows = 5;
    std::vector<Lab> target;
    for (int j = 0; j < rows * kEyeSamples; ++j)
        for (int i = 0; i < columns * kEyeSamples; ++i)
            target.push_back({60.0 + i, 40.0 - 3.0 * i, -2.0 * j});
    EyeSearch search(columns, rows, target, footprintsOf(palette), std::vector<int>(columns * rows, 4));
    EXPECT_NEAR(search.distance(), search.distanceFromScratch(), 1e-9);
    // Every single change predicted exactly, then the whole search.
    for (int cell : {0, 6, 17, 34})
        for (int candidate : {0, 1, 3}) {
            const double before = search.distance(), predicted = search.change(cell, candidate);
            std::vector<int> only{candidate};
            if (search.improve(cell, only)) {
                EXPECT_NEAR(search.distance() - before, predicted, 1e-9);
                EXPECT_LT(predicted, 0);
            } else {
                EXPECT_GE(predicted, -1e-6);
            }
        }
    const double seed = search.distance();
    const std::vector<std::vector<int>> candidates(columns * rows, allOf(palette));
    for (int threads : {1, 3}) {
        EyeSearch copy = search;
        EyeSearch::Trace trace;
        copy.run(candidates, std::vector<bool>(columns * rows, false), threads, std::nullopt, 100, &trace);
        EXPECT_NEAR(copy.distance(), copy.distanceFromScratch(), 1e-6);
        EXPECT_LT(copy.distance(), seed);
        ASSERT_FALSE(trace.empty());
        for (size_t k = 1; k < trace.size(); ++k)
            EXPECT_LE(trace[k].second, trace[k - 1].second);
        // No single change lowers D any further.
        for (int cell = 0; cell < columns * rows; ++cell)
            for (int candidate : allOf(palette))
                EXPECT_GE(copy.change(cell, candidate), -1e-6);
        if (threads == 1)
            search = copy;
        else
            EXPECT_EQ(copy.chosen(), search.chosen()) << "the same on any number of threads";
    }
}

TEST(EyeSearch, OneStepFindsTheKnownBestChange)
{
    const std::vector<Swatch> palette = fixturePalette();
    constexpr int columns = 5, rows = 4;
    std::vector<int> grey(columns * rows, 4), wanted = grey;
    wanted[7] = 1; // blue in row 1, column 2
    // Every candidate tried exactly, and only the one the estimate ranks first.
    for (const int exact : {0, 1}) {
        EyeSearch search(columns, rows, seenOf(columns, rows, palette, wanted), footprintsOf(palette), grey);
        search.setEstimate(exact, 0);
        EXPECT_GT(search.distance(), 0.1);
        // Elsewhere no change helps; at the cell, blue is best of all.
        EXPECT_FALSE(search.improve(8, allOf(palette))) << exact;
        EXPECT_FALSE(search.improve(0, allOf(palette))) << exact;
        EXPECT_LT(search.change(7, 1), search.change(7, 0));
        EXPECT_TRUE(search.improve(7, allOf(palette))) << exact;
        EXPECT_EQ(search.chosen(), wanted) << exact;
        EXPECT_NEAR(search.distance(), 0, 1e-6);
    }
}

// The estimate a cell's candidates are ranked by: the colour seen moved along
// CIELAB's slopes, which are those of the conversion itself.
TEST(EyeModel, SlopesAreThoseOfTheConversion)
{
    const LabTables& tables = LabTables::get();
    struct Case {
        double r, g, b, scale;
    };
    for (const Case& c : {Case{0.5, 0.5, 0.5, 1}, Case{3.1, 2.2, 4.7, 1}, Case{128.3, 128.3, 128.3, 1},
                          Case{230.2, 40.6, 12.9, 1}, Case{30.4, 90.1, 200.7, 1}, Case{400.0, 1200.0, 20.0, 0.1},
                          Case{254.8, 254.9, 254.7, 1}}) {
        std::array<std::array<double, 3>, 3> slope;
        const Lab at = tables.lab(c.r, c.g, c.b, c.scale, slope);
        const Lab plain = tables.lab(c.r * c.scale, c.g * c.scale, c.b * c.scale);
        EXPECT_NEAR(deltaE(at, plain), 0, 1e-12);
        for (size_t channel = 0; channel < 3; ++channel) {
            // Within a step of the tables, where the conversion is a straight line.
            constexpr double h = 1e-6;
            double up[3] = {c.r, c.g, c.b}, down[3] = {c.r, c.g, c.b};
            up[channel] += h, down[channel] -= h;
            const Lab u = tables.lab(up[0] * c.scale, up[1] * c.scale, up[2] * c.scale);
            const Lab d = tables.lab(down[0] * c.scale, down[1] * c.scale, down[2] * c.scale);
            const double expected[3] = {(u.L - d.L) / (2 * h), (u.a - d.a) / (2 * h), (u.b - d.b) / (2 * h)};
            for (size_t i = 0; i < 3; ++i)
                EXPECT_NEAR(slope[i][channel], expected[i], 1e-4 * (1 + std::abs(expected[i])))
                    << c.r << "," << c.g << "," << c.b << " channel " << channel << " component " << i;
        }
    }
}

// The search's CIELAB of many samples side by side (four, two) rounds every
// value as the conversion of one sample does, bit for bit: mosaics stay
// what they were on any processor. Values across the tables' range, their
// steps, their ends and beyond them, and odd counts that leave a tail.
TEST(EyeModel, SideBySideCielabIsTheOneSamplesBitForBit)
{
    const LabTables& tables = LabTables::get();
    std::mt19937 random(41);
    std::uniform_real_distribution<double> channel(-2, 300), weight(0.5, 2.5);
    std::vector<Lab> targets(200);
    for (Lab& t : targets)
        t = {channel(random) / 3, channel(random) - 150, channel(random) - 150};
    const double edges[] = {0.0, -0.0, 255.0, 255.0 * 17 / LabTables::kLinearSteps, 1e-9, 254.99999, 1e6};
    for (size_t count : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(5), size_t(49), size_t(81)}) {
        labbatch::Samples in;
        std::vector<double> scale;
        for (size_t i = 0; i < count; ++i) {
            const bool edge = i % 5 == 0;
            const double r = edge ? edges[i / 5 % std::size(edges)] : channel(random);
            in.add(r, channel(random), edge ? edges[(i / 5 + 3) % std::size(edges)] : channel(random),
                   (i * 37) % targets.size());
            scale.push_back(i % 7 == 0 ? 1.0 : weight(random));
        }
        for (const labbatch::Lanes lanes : {labbatch::Lanes::Widest, labbatch::Lanes::Two, labbatch::Lanes::One}) {
            std::array<double, labbatch::Samples::kMost> errors{};
            labbatch::deltaEs(tables, in, targets.data(), errors.data(), lanes);
            std::array<std::array<double, 3>, labbatch::Samples::kMost> difference{};
            std::array<labbatch::Slopes, labbatch::Samples::kMost> slopes{};
            labbatch::differencesAndSlopes(tables, in, scale.data(), targets.data(), difference.data(), slopes.data(),
                                           lanes);
            for (size_t i = 0; i < count; ++i) {
                const Lab& want = targets[in.at[i]];
                EXPECT_EQ(errors[i], deltaE(tables.lab(in.r[i], in.g[i], in.b[i]), want)) << count << " " << i;
                labbatch::Slopes slope;
                const Lab at = tables.lab(in.r[i], in.g[i], in.b[i], scale[i], slope);
                EXPECT_EQ(difference[i], (std::array<double, 3>{at.L - want.L, at.a - want.a, at.b - want.b}))
                    << count << " " << i;
                EXPECT_EQ(slopes[i], slope) << count << " " << i;
            }
        }
    }
}

// The estimate's sum over a cell's samples, eight lanes summed side by side,
// is the same bit for bit however many samples a step it takes, for any run
// of samples (each run's samples outside it naught, as a cell's are).
TEST(EyeModel, TheEstimatesSumIsTheSameAtEveryWidth)
{
    std::mt19937 random(8);
    std::uniform_real_distribution<float> value(-40, 40), footprint(0, 255);
    std::vector<float> candidate(3 * kFootprintPlane);
    for (float& v : candidate)
        v = footprint(random);
    struct Run {
        size_t first, last;
    };
    for (const Run run : {Run{0, 81}, Run{10, 71}, Run{12, 13}, Run{3, 44}, Run{40, 41}, Run{70, 81}}) {
        labbatch::EstimateModel model{};
        for (size_t k = run.first; k < run.last; ++k) {
            for (auto& base : model.base)
                base[k] = value(random);
            for (auto& slope : model.slope)
                slope[k] = value(random) / 100;
        }
        const float one = labbatch::estimatedTotal(model, candidate.data(), run.first, run.last, labbatch::Lanes::One);
        EXPECT_GT(one, 0);
        EXPECT_EQ(labbatch::estimatedTotal(model, candidate.data(), run.first, run.last, labbatch::Lanes::Two), one)
            << run.first << "-" << run.last;
        EXPECT_EQ(labbatch::estimatedTotal(model, candidate.data(), run.first, run.last), one)
            << run.first << "-" << run.last;
    }
}

// The nearest candidates of a cell from the k-d tree are exactly those of
// measuring every swatch, in the same order, ties and spreads counted.
TEST(NearestSwatches, FindsWhatMeasuringEverySwatchFinds)
{
    std::mt19937 random(33);
    std::uniform_real_distribution<double> L(20, 100), ab(-60, 60), spread(0, 30);
    std::vector<Swatch> swatches(600);
    for (size_t s = 0; s < swatches.size(); ++s) {
        // Every seventh the same colour as the one before: ties.
        swatches[s].eye.alone = s % 7 == 6 ? swatches[s - 1].eye.alone : Lab{L(random), ab(random), ab(random)};
        swatches[s].spread = s % 5 == 0 ? 0 : spread(random);
    }
    std::vector<const Swatch*> pool;
    for (const Swatch& s : swatches)
        pool.push_back(&s);
    for (const double solid : {0.0, kPreferSolid, 2.0}) {
        const NearestSwatches tree(pool, solid);
        for (int query = 0; query < 40; ++query) {
            const Lab want = query % 10 == 0 ? swatches[static_cast<size_t>(query)].eye.alone
                                             : Lab{L(random) * 1.2 - 10, ab(random) * 1.5, ab(random) * 1.5};
            std::vector<std::pair<double, int>> every;
            for (size_t s = 0; s < pool.size(); ++s)
                every.emplace_back(deltaE(want, pool[s]->eye.alone) + solid * pool[s]->spread, static_cast<int>(s));
            std::sort(every.begin(), every.end());
            for (const int k : {1, 16, 64, 599, 600, 1000, 0}) {
                const size_t n = k <= 0 ? every.size() : std::min(every.size(), static_cast<size_t>(k));
                std::vector<int> expected;
                for (size_t i = 0; i < n; ++i)
                    expected.push_back(every[i].second);
                EXPECT_EQ(tree.nearest(want, k), expected) << "solid " << solid << ", query " << query << ", k " << k;
            }
        }
    }
    EXPECT_TRUE(NearestSwatches(std::vector<const Swatch*>{}, 0).nearest(Lab{50, 0, 0}, 16).empty());

    // Error diffusion among as many choices picks each cell's nearest from
    // the tree: the same choices as measuring every one, the first of equals.
    std::vector<Lab> choices;
    for (const Swatch& s : swatches)
        choices.push_back(s.eye.alone);
    std::vector<Lab> wanted;
    for (int i = 0; i < 9 * 7; ++i)
        wanted.push_back({L(random), ab(random), ab(random)});
    std::vector<bool> fixed(wanted.size(), false);
    fixed[10] = fixed[30] = true;
    std::vector<int> expected(wanted.size(), 5);
    std::vector<Lab> want = wanted;
    for (size_t i = 0; i < want.size(); ++i) {
        if (fixed[i])
            continue;
        size_t best = 0;
        for (size_t k = 1; k < choices.size(); ++k)
            if (deltaE(want[i], choices[k]) < deltaE(want[i], choices[best]))
                best = k;
        expected[i] = static_cast<int>(best);
        const Lab err{want[i].L - choices[best].L, want[i].a - choices[best].a, want[i].b - choices[best].b};
        const int c = static_cast<int>(i % 9), r = static_cast<int>(i / 9);
        for (const auto& [dc, dr, share] : {std::tuple{1, 0, 7.0 / 16}, std::tuple{-1, 1, 3.0 / 16},
                                            std::tuple{0, 1, 5.0 / 16}, std::tuple{1, 1, 1.0 / 16}}) {
            const int cc = c + dc, rr = r + dr;
            if (cc < 0 || cc >= 9 || rr >= 7 || fixed[static_cast<size_t>(rr * 9 + cc)])
                continue;
            Lab& t = want[static_cast<size_t>(rr * 9 + cc)];
            t.L += err.L * share, t.a += err.a * share, t.b += err.b * share;
        }
    }
    EXPECT_EQ(diffusedChoice(wanted, 9, choices, fixed, std::vector<int>(wanted.size(), 5)), expected);
}

TEST(Mosaic, SeesThePhotoAsTheEyeDoes)
{
    const std::vector<Swatch> palette = fixturePalette();
    // Left red, right blue, a little noise: each side takes its colour.
    const auto pixels = imageOf(240, 100, [](int x, int y) -> std::uint32_t {
        const int n = (x * 7 + y * 13) % 9;
        return x < 120 ? (0xC0 + n) << 16 | 0x2020 : 0x2020u << 8 | (0xD0 + n);
    });
    const Mosaic m = makeMosaic(viewOf(pixels, 240, 100), 12, 5, palette, MosaicOptions{}, kWhite);
    ASSERT_EQ(m.entries.size(), 60u);
    for (int i = 0; i < 60; ++i) {
        const int column = i % 12;
        if (column < 5) {
            EXPECT_EQ(m.entries[static_cast<size_t>(i)], 10) << i;
        } else if (column > 6) {
            EXPECT_EQ(m.entries[static_cast<size_t>(i)], 11) << i;
        }
    }
    EXPECT_LE(m.distance, m.seedDistance);
    // Nothing to make a mosaic of, or from.
    EXPECT_TRUE(makeMosaic(viewOf(pixels, 240, 100), 12, 5, {}, MosaicOptions{}, kWhite).entries.empty());
    EXPECT_TRUE(makeMosaic(viewOf(pixels, 240, 100), 0, 5, palette, MosaicOptions{}, kWhite).entries.empty());
    EXPECT_TRUE(makeMosaic(PixelView{}, 12, 5, palette, MosaicOptions{}, kWhite).entries.empty());
    // A picture of one pixel still gives every cell an entry.
    EXPECT_EQ(makeMosaic(viewOf(pixels, 1, 1), 12, 5, palette, false, kWhite), std::vector<int>(60, 10));
}

// A photograph of flat grey (a little sensor noise, no spread of lightness
// worth stretching) makes a mosaic of one picture, not the noise blown up
// to the palette's whole range of lightness (here a grey mapped to about
// the grey picture's lightness, which one picture alone meets best).
TEST(Mosaic, AFlatGreyPhotographMakesAUniformMosaic)
{
    const std::vector<Swatch> palette = fixturePalette();
    std::vector<double> lightness;
    for (const Swatch& s : palette)
        lightness.push_back(s.eye.alone.L);
    const double low = quantileOf(lightness, 0.02), high = quantileOf(lightness, 0.98);
    // The photo's lightness that maps onto the grey picture's (entry 14),
    // from the whole scale as a flat photo is mapped, as an sRGB grey.
    const double L = 100 * (palette[4].eye.alone.L - low) / (high - low);
    const double Y = L > 8 ? std::pow((L + 16) / 116, 3) : L / 903.3;
    const double v = Y <= 0.0031308 ? 12.92 * Y : 1.055 * std::pow(Y, 1 / 2.4) - 0.055;
    const auto grey = static_cast<std::uint32_t>(std::lround(255 * v));
    const auto pixels = imageOf(240, 200, [grey](int x, int y) -> std::uint32_t {
        const std::uint32_t level = grey + static_cast<std::uint32_t>((x * 7 + y * 13) % 3) - 1;
        return level << 16 | level << 8 | level;
    });
    const std::vector<int> entries = makeMosaic(viewOf(pixels, 240, 200), 12, 10, palette, false, kWhite);
    ASSERT_EQ(entries.size(), 120u);
    EXPECT_EQ(entries, std::vector<int>(120, entries[0]));
}

// Pictures enough that changes ripple: six colours at four sizes, some off
// the middle.
std::vector<Swatch> rippleSwatches()
{
    std::vector<Swatch> palette;
    const std::uint32_t colours[] = {0xB01010, 0x1030C0, 0x20A020, 0x000000, 0x606060, 0xE0C020};
    for (int c = 0; c < 6; ++c)
        for (int size : {6, 10, 14, 20})
            palette.push_back(swatch(static_cast<int>(palette.size()), cellPixels(colours[c], size, size == 10 ? 2 : -1)));
    return palette;
}

// A photograph of sorts, 300 by 250: a sky from blue to pale, a red sun,
// green hills with grain, a dark tree.
std::vector<std::uint32_t> landscapePixels()
{
    return imageOf(300, 250, [](int x, int y) -> std::uint32_t {
        const int grain = static_cast<int>((static_cast<unsigned>(x / 3 * 7919 + y / 3 * 104729) * 2654435761u) >> 27);
        int r = 100 + y / 3 + 2 * grain, g = 130 + y / 4 + grain, b = 220 - y / 6 - grain;
        if ((x - 210) * (x - 210) + (y - 60) * (y - 60) < 900)
            r = 220, g = 60 + grain, b = 40;
        if (y > 150 + 20 * std::sin(x / 30.0))
            r = 40 + grain, g = 140 + 2 * grain, b = 50;
        if (x > 60 && x < 80 && y > 110)
            r = g = b = 30 + grain;
        return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
    });
}

// After the search on a photograph, no change of a single cell to any
// picture lowers D by more than the margin the search stops at: at 12 by
// 10, and at 30 by 30, where each sweep is shared among threads and a cell
// tries again only once a cell near it has changed.
TEST(Mosaic, TheSearchEndsAtALocalOptimum)
{
    const std::vector<Swatch> palette = rippleSwatches();
    // Patches of colour at random, a few to a cell at 30 by 30.
    std::mt19937 random(5);
    std::vector<std::uint32_t> patches(30 * 25);
    for (std::uint32_t& p : patches)
        p = random() & 0xFFFFFF;
    const auto pixels = imageOf(300, 250, [&](int x, int y) { return patches[static_cast<size_t>(y / 10 * 30 + x / 10)]; });
    // With every candidate's change worked out exactly, and with the
    // estimate choosing those that are.
    for (const auto& [columns, rows] : {std::pair{12, 10}, std::pair{30, 30}}) {
        for (const auto& [diffuse, exact] : {std::pair{false, 0}, std::pair{true, 0},
                                             std::pair{false, kExactTrials}, std::pair{true, kExactTrials}}) {
            SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows) + (diffuse ? " diffused" : "") +
                         ", exact trials " + std::to_string(exact));
            MosaicOptions options;
            options.diffuse = diffuse;
            options.exactTrials = exact;
            options.candidatesPerCell = 0; // every picture, so that every change was open to the search
            const Mosaic m = makeMosaic(viewOf(pixels, 300, 250), columns, rows, palette, options, kWhite);
            const int cells = columns * rows;
            ASSERT_EQ(m.entries.size(), static_cast<size_t>(cells));
            ASSERT_LT(m.trace.size(), static_cast<size_t>(options.maxSweeps * (diffuse ? 2 : 1)));
            std::vector<int> chosen;
            for (const int entry : m.entries)
                for (size_t s = 0; s < palette.size(); ++s)
                    if (palette[s].entry == entry)
                        chosen.push_back(static_cast<int>(s));
            const EyeSearch search(columns, rows, m.target, footprintsOf(palette), chosen);
            EXPECT_NEAR(search.distance(), m.distance, 1e-9);
            const double margin = 1e-9 / static_cast<double>(m.target.size());
            int lowering = 0;
            for (int cell = 0; cell < cells; ++cell)
                for (const int candidate : allOf(palette))
                    lowering += search.change(cell, candidate) < -margin;
            EXPECT_EQ(lowering, 0);
        }
    }
}

// A palette's 16 candidates a cell are all worked out exactly at 12 by 10 and
// 15 by 8, so that those mosaics stay what they were; at other sizes they are
// estimated, and D stays close to working out every one.
TEST(Mosaic, ThePalettesCandidatesAreEstimatedOnlyAwayFromTheFirstSizes)
{
    const std::vector<Swatch> palette = rippleSwatches();
    const auto pixels = landscapePixels();
    ASSERT_GT(palette.size(), static_cast<size_t>(kCandidatesPerCell));
    for (const auto& [columns, rows, kept] : {std::tuple{12, 10, true}, std::tuple{15, 8, true},
                                              std::tuple{30, 30, false}, std::tuple{12, 8, false}}) {
        SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
        MosaicOptions exact;
        exact.exactTrials = 0;
        const Mosaic all = makeMosaic(viewOf(pixels, 300, 250), columns, rows, palette, exact, kWhite);
        const Mosaic made = makeMosaic(viewOf(pixels, 300, 250), columns, rows, palette, MosaicOptions{}, kWhite);
        MosaicOptions asFirst;
        asFirst.estimateAbove = kEstimateAbove;
        const Mosaic unestimated = makeMosaic(viewOf(pixels, 300, 250), columns, rows, palette, asFirst, kWhite);
        EXPECT_EQ(unestimated.entries, all.entries);
        if (kept) {
            EXPECT_EQ(made.entries, all.entries);
        } else {
            EXPECT_LT(made.distance, all.distance * 1.03);
        }
    }
}

// The fixture's swatches made as every emoji's are, known by their cell's
// hash in place of their detail (and otherwise the same, field for field);
// the fourth keeps its detail, so that both kinds meet.
std::vector<Swatch> hashedPalette()
{
    std::vector<Swatch> palette = fixturePalette();
    const std::vector<std::vector<std::uint32_t>> drawn{cellPixels(0xB01010, 16), cellPixels(0x1030C0, 16),
                                                        cellPixels(0x20A020, 14), cellPixels(0x000000, 6),
                                                        cellPixels(0x606060, 20)};
    for (size_t k = 0; k < palette.size(); ++k) {
        if (k == 3)
            continue;
        const Swatch h = hashedSwatchOf(
            palette[k].entry, {drawn[k].data(), kMosaicDetail, kMosaicDetail, kMosaicDetail, false}, kWhite);
        EXPECT_TRUE(h.detail.empty());
        EXPECT_EQ(h.cellHash, detailHash(palette[k].detail));
        EXPECT_TRUE(h.colour.L == palette[k].colour.L && h.colour.a == palette[k].colour.a &&
                    h.colour.b == palette[k].colour.b);
        EXPECT_EQ(h.eye.samples, palette[k].eye.samples);
        EXPECT_TRUE(h.eye.alone.L == palette[k].eye.alone.L && h.eye.alone.a == palette[k].eye.alone.a &&
                    h.eye.alone.b == palette[k].eye.alone.b);
        palette[k] = h;
    }
    return palette;
}

TEST(Mosaic, ADetailsHashIsThatOfTheBytesItIsTheLinearLightOf)
{
    const std::vector<float> exact = fixturePalette()[1].detail;
    const std::optional<std::uint64_t> hash = detailHash(exact);
    ASSERT_TRUE(hash);
    auto nudged = [&](size_t k, float by) {
        std::vector<float> d = exact;
        d[k] += by;
        return detailHash(d);
    };
    // Within the tolerance a cell is still the same; a value between two
    // steps is no 8-bit value's; another byte is another cell.
    EXPECT_EQ(nudged(7, 0.5e-4f), hash);
    EXPECT_EQ(nudged(7, -0.5e-4f), hash);
    EXPECT_EQ(nudged(0, 2.5e-4f), std::nullopt);
    EXPECT_NE(nudged(7, exact[7] < 0.5f ? 0.05f : -0.05f), hash);
    EXPECT_EQ(detailHash(std::vector<float>(exact.begin(), exact.end() - 3)), std::nullopt);
    EXPECT_EQ(detailHash(std::vector<float>(exact.size(), 0.0f)), detailHash(std::vector<float>(exact.size(), 0.0f)));
    EXPECT_NE(detailHash(std::vector<float>(exact.size(), 0.0f)), detailHash(std::vector<float>(exact.size(), 1.0f)));
}

TEST(Mosaic, KnowsItsOwnCellsAgainAtAnyWholeScale)
{
    for (const std::vector<Swatch>& palette : {fixturePalette(), hashedPalette()}) {
        // An order no search would choose: a saved picture keeps it.
        constexpr int columns = 6, rows = 3;
        std::vector<int> cells;
        for (int i = 0; i < columns * rows; ++i)
            cells.push_back(i % 3 == 0 ? 3 : (i * 7) % 5);
        const std::vector<std::vector<std::uint32_t>> drawn{cellPixels(0xB01010, 16), cellPixels(0x1030C0, 16),
                                                            cellPixels(0x20A020, 14), cellPixels(0x000000, 6),
                                                            cellPixels(0x606060, 20)};
        for (int scale : {1, 2, 4}) {
            const int side = kMosaicDetail * scale;
            const auto pixels = imageOf(columns * side, rows * side, [&](int x, int y) {
                const int cell = y / side * columns + x / side;
                const auto& c = drawn[static_cast<size_t>(cells[static_cast<size_t>(cell)])];
                return c[static_cast<size_t>((y % side) / scale * kMosaicDetail + (x % side) / scale)] & 0xFFFFFF;
            });
            for (bool diffuse : {false, true}) {
                const std::vector<int> entries =
                    makeMosaic(viewOf(pixels, columns * side, rows * side), columns, rows, palette, diffuse, kWhite);
                ASSERT_EQ(entries.size(), cells.size());
                for (size_t i = 0; i < cells.size(); ++i)
                    EXPECT_EQ(entries[i], 10 + cells[i]) << "scale " << scale << ", cell " << i;
            }
        }
    }
}

// The largest pictures the program renders (100 by 100 cells, up to 4x) and
// Copy as picture (2x) are known again as well, cell for cell.
TEST(Mosaic, KnowsItsOwnCellsAgainInTheLargestPictures)
{
    // Besides the five, the dot a pixel off, which the eye hardly tells from
    // it: only the cells' own detail says which a cell holds.
    std::vector<Swatch> palette = fixturePalette();
    palette.push_back(swatch(15, cellPixels(0x000000, 6, 9)));
    const std::vector<std::vector<std::uint32_t>> drawn{cellPixels(0xB01010, 16), cellPixels(0x1030C0, 16),
                                                        cellPixels(0x20A020, 14), cellPixels(0x000000, 6),
                                                        cellPixels(0x606060, 20), cellPixels(0x000000, 6, 9)};
    for (const auto& [columns, rows, scale] : {std::tuple{100, 100, 1}, std::tuple{100, 100, 2},
                                               std::tuple{100, 40, 4}, std::tuple{91, 91, 1}}) {
        SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows) + " at " + std::to_string(scale) + "x");
        std::vector<int> cells;
        for (int i = 0; i < columns * rows; ++i)
            cells.push_back((i * 7 + i / columns) % 6);
        const int side = kMosaicDetail * scale;
        const auto pixels = imageOf(columns * side, rows * side, [&](int x, int y) {
            const auto& c = drawn[static_cast<size_t>(cells[static_cast<size_t>(y / side * columns + x / side)])];
            return c[static_cast<size_t>((y % side) / scale * kMosaicDetail + (x % side) / scale)] & 0xFFFFFF;
        });
        const std::vector<int> entries =
            makeMosaic(viewOf(pixels, columns * side, rows * side), columns, rows, palette, false, kWhite);
        ASSERT_EQ(entries.size(), cells.size());
        int differing = 0;
        for (size_t i = 0; i < cells.size(); ++i)
            differing += entries[i] != 10 + cells[i];
        EXPECT_EQ(differing, 0);
    }
}

TEST(Mosaic, SmoothGradientsNeverMakeTheDistanceWorse)
{
    const std::vector<Swatch> palette = fixturePalette();
    const auto grey = imageOf(200, 100, [](int, int) { return 0x909090u; });
    const auto ramp = imageOf(300, 100, [](int x, int y) {
        const auto v = static_cast<std::uint32_t>(x * 255 / 299);
        return v << 16 | static_cast<std::uint32_t>(y * 2) << 8 | (255 - v);
    });
    for (const auto* image : {&grey, &ramp}) {
        const int width = image == &grey ? 200 : 300;
        MosaicOptions plain, smooth;
        smooth.diffuse = true;
        const Mosaic a = makeMosaic(viewOf(*image, width, 100), 12, 10, palette, plain, kWhite);
        const Mosaic b = makeMosaic(viewOf(*image, width, 100), 12, 10, palette, smooth, kWhite);
        EXPECT_LE(b.distance, a.distance);
        EXPECT_LE(a.distance, a.seedDistance);
    }
}

TEST(Mosaic, ErrorDiffusionCarriesSevenSixteenthsToTheRight)
{
    const std::vector<Lab> blackWhite{{0, 0, 0}, {100, 0, 0}};
    auto diffuse = [&](const std::vector<double>& lightness, int columns) {
        std::vector<Lab> wanted;
        for (double L : lightness)
            wanted.push_back({L, 0, 0});
        return diffusedChoice(wanted, columns, blackWhite, std::vector<bool>(lightness.size(), false),
                              std::vector<int>(lightness.size(), 0));
    };
    // 40 and 40: more than a quarter of the first cell's 40 goes right;
    // 30 and 30: less than two thirds of its 30.
    EXPECT_EQ(diffuse({40, 40}, 2), (std::vector<int>{0, 1}));
    EXPECT_EQ(diffuse({30, 30}, 2), (std::vector<int>{0, 0}));
    // The rest goes below: 3/16 left, 5/16 under, 1/16 right. At 25
    // everywhere the first row stays black (25, 35.9, 40.7, 42.8 wanted) and
    // the second row, given 39.6, 62.7, 31.7 and 54.8, alternates.
    EXPECT_EQ(diffuse(std::vector<double>(8, 25), 4), (std::vector<int>{0, 0, 0, 0, 0, 1, 0, 1}));
    // A fixed cell keeps its choice and takes no error.
    std::vector<bool> fixed{false, true, false};
    EXPECT_EQ(diffusedChoice({{40, 0, 0}, {40, 0, 0}, {40, 0, 0}}, 3, blackWhite, fixed, {0, 1, 0}),
              (std::vector<int>{0, 1, 0}));
}

TEST(Mosaic, CandidatesPerCellBoundWhatACellTries)
{
    const std::vector<Swatch> palette = fixturePalette();
    const auto ramp = imageOf(300, 100, [](int x, int) {
        const auto v = static_cast<std::uint32_t>(x * 255 / 299);
        return v << 16 | 0x40u << 8 | (255 - v);
    });
    MosaicOptions one;
    one.candidatesPerCell = 1;
    const Mosaic seed = makeMosaic(viewOf(ramp, 300, 100), 12, 10, palette, one, kWhite);
    EXPECT_EQ(seed.distance, seed.seedDistance) << "only the nearest is tried: the seed stays";
    MosaicOptions all;
    const Mosaic searched = makeMosaic(viewOf(ramp, 300, 100), 12, 10, palette, all, kWhite);
    EXPECT_LT(searched.distance, searched.seedDistance);
    // The seed of both searches is the same.
    EXPECT_EQ(searched.seedDistance, seed.seedDistance);
    // A deadline already passed leaves the seed too.
    MosaicOptions late;
    late.deadline = std::chrono::steady_clock::now();
    const Mosaic stopped = makeMosaic(viewOf(ramp, 300, 100), 12, 10, palette, late, kWhite);
    EXPECT_EQ(stopped.distance, stopped.seedDistance);
    EXPECT_EQ(stopped.entries, seed.entries);
}

TEST(Mosaic, ManySwatchesTryMoreCandidatesByDefault)
{
    // 300 pictures whose colours crowd together: squares of many sizes in
    // hues round the wheel.
    std::vector<Swatch> many;
    for (int i = 0; i < 300; ++i) {
        const auto r = static_cast<std::uint32_t>(128 + 127 * std::cos(i * 0.37)),
                   g = static_cast<std::uint32_t>(128 + 127 * std::cos(i * 0.37 + 2.1)),
                   b = static_cast<std::uint32_t>(128 + 127 * std::cos(i * 0.37 + 4.2));
        many.push_back(swatch(i, cellPixels(r << 16 | g << 8 | b, 6 + i % 15)));
    }
    const auto photo = imageOf(264, 220, [](int x, int y) {
        return static_cast<std::uint32_t>(x * 255 / 263) << 16 | static_cast<std::uint32_t>(y * 255 / 219) << 8 |
               0x60u;
    });
    auto with = [&](std::optional<int> candidates) {
        MosaicOptions options;
        options.candidatesPerCell = candidates;
        return makeMosaic(viewOf(photo, 264, 220), 12, 10, many, options, kWhite);
    };
    const Mosaic few = with(kCandidatesPerCell), more = with(kCandidatesPerCellOfMany);
    ASSERT_LT(more.distance, few.distance) << "the fixture shows what more candidates find";
    EXPECT_EQ(with(std::nullopt).entries, more.entries);
}

TEST(EyeModel, QuickCielabMatchesTheFormula)
{
    auto exact = [](double r, double g, double b) {
        auto lin = [](double v) {
            const double c = v / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
        const double X = (0.4124564 * lin(r) + 0.3575761 * lin(g) + 0.1804375 * lin(b)) / 0.95047;
        const double Y = 0.2126729 * lin(r) + 0.7151522 * lin(g) + 0.0721750 * lin(b);
        const double Z = (0.0193339 * lin(r) + 0.1191920 * lin(g) + 0.9503041 * lin(b)) / 1.08883;
        return Lab{116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
    };
    double most = 0;
    for (double r = 0; r <= 255; r += 7.3)
        for (double g = 0; g <= 255; g += 11.1)
            for (double b : {0.0, 0.4, 3.7, 64.2, 128.0, 254.9, 255.0})
                most = std::max(most, deltaE(labFromSrgb(r, g, b), exact(r, g, b)));
    EXPECT_LT(most, 1e-3);
    EXPECT_NEAR(labFromSrgb(255, 255, 255).L, 100, 1e-6);
    EXPECT_NEAR(labFromSrgb(0, 0, 0).L, 0, 1e-6);
}
