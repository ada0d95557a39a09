// The choices a mosaic is made with: solid pictures preferred, kinds of
// picture left out, the part of the photo, the background the pictures are
// seen on, brightness and contrast; on small pictures made here.
#include "mosaic/mosaic.h"
#include "base/threads.h"
#include "images_made_here.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

using namespace tavolin;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// A cell's picture, kMosaicDetail pixels a side, each pixel from
// `pixel(x, y)` (0xAARRGGBB).
template<typename F>
std::vector<std::uint32_t> pictureOf(F pixel)
{
    std::vector<std::uint32_t> pixels(kMosaicDetail * kMosaicDetail);
    for (int y = 0; y < kMosaicDetail; ++y)
        for (int x = 0; x < kMosaicDetail; ++x)
            pixels[static_cast<size_t>(y * kMosaicDetail + x)] = pixel(x, y);
    return pixels;
}

// The swatch of a picture with alpha over `background`, its spread and kinds
// set as a palette's maker sets them.
Swatch swatch(int entry, const std::vector<std::uint32_t>& picture, std::uint32_t background = kWhite,
              std::uint32_t kinds = 0)
{
    const PixelView view = viewOf(picture, kMosaicDetail, kMosaicDetail, true);
    Swatch s = swatchOf(entry, view, background);
    s.spread = spreadOf(view);
    s.kinds = kinds;
    return s;
}

std::vector<std::uint32_t> solid(std::uint32_t rgb)
{
    return pictureOf([&](int, int) { return 0xFF000000u | rgb; });
}

// Stripes of two colours, `width` pixels each.
std::vector<std::uint32_t> striped(std::uint32_t one, std::uint32_t other, int width)
{
    return pictureOf([&](int x, int) { return 0xFF000000u | ((x / width) % 2 ? other : one); });
}


std::uint32_t rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// A landscape: a sky from deep to pale blue over a field from green to brown.
std::vector<std::uint32_t> landscape(int width, int height)
{
    return imageOf(width, height, [&](int x, int y) {
        const int t = x * 255 / (width - 1);
        if (y < height / 2)
            return rgb(40 + y * 300 / height, 90 + y * 250 / height, 220);
        return rgb(60 + t / 2, 150 - t / 3, 40);
    });
}

// Solid pictures in 27 colours (three levels of each channel), and signs
// like an emoji's: a ground of one of them with a bar of another across,
// whose blur comes nearer many of the photo's colours.
std::vector<Swatch> solidAndSigns()
{
    std::vector<std::uint32_t> colours;
    for (int r : {40, 130, 220})
        for (int g : {40, 130, 220})
            for (int b : {40, 130, 220})
                colours.push_back(rgb(r, g, b));
    std::vector<Swatch> out;
    for (size_t i = 0; i < colours.size(); ++i)
        out.push_back(swatch(static_cast<int>(i), solid(colours[i])));
    int entry = 100;
    for (size_t i = 0; i < colours.size(); ++i)
        for (size_t j = i % 3; j < colours.size(); j += 3)
            if (i != j)
                out.push_back(swatch(entry++, pictureOf([&](int, int y) {
                                         return 0xFF000000u | (std::abs(y - 11) < 4 ? colours[j] : colours[i]);
                                     })));
    return out;
}

double meanSpread(const std::vector<int>& entries, const std::vector<Swatch>& swatches)
{
    double total = 0;
    for (int e : entries)
        for (const Swatch& s : swatches)
            if (s.entry == e)
                total += s.spread;
    return entries.empty() ? 0 : total / static_cast<double>(entries.size());
}

} // namespace

TEST(MosaicChoices, SpreadIsTheDetailOfTheOpaquePart)
{
    const auto halfAndHalf = pictureOf([](int x, int) { return x < kMosaicDetail / 2 ? 0xFF000000u : 0xFFFFFFFFu; });
    // A red disc on a transparent ground: its corners count for nothing.
    const auto disc = pictureOf([](int x, int y) {
        const int dx = 2 * x - kMosaicDetail + 1, dy = 2 * y - kMosaicDetail + 1;
        return dx * dx + dy * dy < kMosaicDetail * kMosaicDetail ? 0xFFD02020u : 0x0000FF00u;
    });
    EXPECT_NEAR(spreadOf(viewOf(solid(0x3070C0), kMosaicDetail, kMosaicDetail, true)), 0, 1e-9);
    EXPECT_NEAR(spreadOf(viewOf(disc, kMosaicDetail, kMosaicDetail, true)), 0, 1e-9);
    EXPECT_EQ(spreadOf(viewOf(pictureOf([](int, int) { return 0u; }), kMosaicDetail, kMosaicDetail, true)), 0);
    // Black and white halves: each 50 from their mean, L 50.
    EXPECT_NEAR(spreadOf(viewOf(halfAndHalf, kMosaicDetail, kMosaicDetail, true)), 50, 1e-3);
    // Finer stripes of two colours spread as far as coarse ones: the spread
    // is the picture's own, not the blur's.
    EXPECT_NEAR(spreadOf(viewOf(striped(0x2050E0, 0x30A030, 1), kMosaicDetail, kMosaicDetail, true)),
                spreadOf(viewOf(striped(0x2050E0, 0x30A030, 11), kMosaicDetail, kMosaicDetail, true)), 1e-9);
}

// (How far the detail falls on photographs, with every emoji, is
// bench_solid's to tell: to under a third there.)
TEST(MosaicChoices, PreferSolidLowersTheDetailAndKeepsTheDistanceNear)
{
    const std::vector<Swatch> palette = solidAndSigns();
    const auto photo = landscape(264, 220);
    MosaicOptions plain, preferSolid;
    preferSolid.solid = kPreferSolid;
    const Mosaic a = makeMosaic(viewOf(photo, 264, 220), 12, 10, palette, plain, kWhite);
    const Mosaic b = makeMosaic(viewOf(photo, 264, 220), 12, 10, palette, preferSolid, kWhite);
    const double detailBefore = meanSpread(a.entries, palette), detailAfter = meanSpread(b.entries, palette);
    ASSERT_GT(detailBefore, 10) << "the fixture's plain mosaic takes signs";
    EXPECT_LE(detailAfter, detailBefore * 0.75);
    EXPECT_LE(b.distance, a.distance * 1.15);
    // The more it counts, the more solid the mosaic.
    MosaicOptions more;
    more.solid = 4 * kPreferSolid;
    EXPECT_LE(meanSpread(makeMosaic(viewOf(photo, 264, 220), 12, 10, palette, more, kWhite).entries, palette),
              detailAfter / 2);
    // Smooth gradients keep to the same aim.
    preferSolid.diffuse = true;
    const Mosaic c = makeMosaic(viewOf(photo, 264, 220), 12, 10, palette, preferSolid, kWhite);
    EXPECT_LE(meanSpread(c.entries, palette), detailBefore * 0.75);
    EXPECT_LE(c.distance, a.distance * 1.15);
}

TEST(MosaicChoices, KindsLeftOutNeverAppear)
{
    // Each colour three times over: as kind 1, kind 2 and kind 4.
    std::vector<Swatch> palette;
    const std::vector<std::uint32_t> colours{0x2050E0, 0x80B0F0, 0x30A030, 0x907030, 0xFFFFFF, 0x101010};
    for (size_t i = 0; i < colours.size(); ++i)
        for (std::uint32_t kind : {1u, 2u, 4u})
            palette.push_back(swatch(static_cast<int>(i * 10 + kind), solid(colours[i]), kWhite, kind));
    const auto photo = landscape(264, 220);
    for (const std::uint32_t without : {0u, 1u, 2u, 1u | 4u, 2u | 4u}) {
        MosaicOptions options;
        options.without = without;
        const Mosaic m = makeMosaic(viewOf(photo, 264, 220), 12, 10, palette, options, kWhite);
        ASSERT_EQ(m.entries.size(), 120u);
        for (int e : m.entries)
            EXPECT_EQ(static_cast<std::uint32_t>(e % 10) & without, 0u) << "without " << without;
    }
    MosaicOptions none;
    none.without = 1u | 2u | 4u;
    EXPECT_TRUE(makeMosaic(viewOf(photo, 264, 220), 12, 10, palette, none, kWhite).entries.empty());
}

TEST(MosaicChoices, ACropGivesTheMosaicOfTheCroppedPhotoExactly)
{
    const std::vector<Swatch> palette = solidAndSigns();
    constexpr int width = 331, height = 257;
    const auto photo = imageOf(width, height, [](int x, int y) { return rgb(x * 255 / 330, y, (x * y) % 256); });
    auto cut = [&](int x0, int y0, int w, int h) {
        std::vector<std::uint32_t> out;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                out.push_back(photo[static_cast<size_t>(y * width + x)]);
        return out;
    };
    struct Case {
        Crop crop;
        Crop within; // the crop cut to the photo
    };
    for (const Case& c : {Case{{17, 40, 150, 101}, {17, 40, 150, 101}}, Case{{200, 3, 131, 254}, {200, 3, 131, 254}},
                          Case{{-30, 200, 100, 100}, {0, 200, 70, 57}}}) {
        MosaicOptions options;
        options.crop = c.crop;
        options.diffuse = true;
        const Mosaic cropped = makeMosaic(viewOf(photo, width, height), 12, 10, palette, options, kWhite);
        const auto part = cut(c.within.x, c.within.y, c.within.width, c.within.height);
        options.crop.reset();
        const Mosaic whole = makeMosaic(viewOf(part, c.within.width, c.within.height), 12, 10, palette, options, kWhite);
        EXPECT_EQ(cropped.entries, whole.entries) << "crop at " << c.crop.x << "," << c.crop.y;
        EXPECT_EQ(cropped.distance, whole.distance);
    }
    MosaicOptions outside;
    outside.crop = Crop{width, 0, 10, 10};
    EXPECT_TRUE(makeMosaic(viewOf(photo, width, height), 12, 10, palette, outside, kWhite).entries.empty());
}

TEST(MosaicChoices, TheBackgroundChangesThePicturesWithTransparentParts)
{
    // A picture that is mostly transparent, a light grey one and a dark one.
    const auto dot = pictureOf([](int x, int y) {
        return x >= 8 && x < 14 && y >= 8 && y < 14 ? 0xFF000000u : 0x00000000u;
    });
    auto paletteOn = [&](std::uint32_t background) {
        return std::vector<Swatch>{swatch(1, dot, background), swatch(2, solid(0xB0B0B0), background),
                                   swatch(3, solid(0x383838), background)};
    };
    // White cells on the left half, black on the right.
    const auto photo = imageOf(264, 220, [](int x, int) { return x < 132 ? 0xFFFFFFu : 0x000000u; });
    auto on = [&](std::uint32_t background) {
        return makeMosaic(viewOf(photo, 264, 220), 12, 10, paletteOn(background), MosaicOptions{}, background)
            .entries;
    };
    const std::vector<int> light = on(kLightBackground), dark = on(kDarkBackground);
    // The far corners, away from where the halves meet.
    EXPECT_EQ(light.front(), 1) << "on white the transparent picture is the lightest";
    EXPECT_EQ(light.back(), 3);
    EXPECT_EQ(dark.front(), 2);
    EXPECT_EQ(dark.back(), 1) << "on dark the transparent picture is the darkest";
}

TEST(MosaicChoices, BrightnessAndContrastMoveTheLightnessSought)
{
    // Greys from black to white, and a photo that is a grey ramp.
    std::vector<Swatch> greys;
    for (int v = 0; v <= 255; v += 15)
        greys.push_back(swatch(v, solid(rgb(v, v, v))));
    const auto ramp = imageOf(264, 220, [](int x, int) { return rgb(x * 255 / 263, x * 255 / 263, x * 255 / 263); });
    auto with = [&](double brightness, double contrast) {
        MosaicOptions options;
        options.brightness = brightness, options.contrast = contrast;
        const std::vector<int> e = makeMosaic(viewOf(ramp, 264, 220), 12, 10, greys, options, kWhite).entries;
        double mean = 0, spread = 0;
        for (int v : e)
            mean += v;
        mean /= static_cast<double>(e.size());
        for (int v : e)
            spread += std::abs(v - mean);
        return std::pair{mean, spread / static_cast<double>(e.size())};
    };
    const auto [mean, spread] = with(0, 0);
    EXPECT_GT(with(30, 0).first, mean + 20);
    EXPECT_LT(with(-30, 0).first, mean - 20);
    EXPECT_GT(with(0, 60).second, spread * 1.2);
    EXPECT_LT(with(0, -60).second, spread * 0.6);
    EXPECT_EQ(with(0, -100).second, 0) << "no contrast left: one grey";
}

TEST(MosaicChoices, BackgroundsByName)
{
    struct Case {
        std::string_view name;
        std::optional<std::uint32_t> colour;
    };
    for (const Case& c : {Case{"light", kLightBackground}, Case{"dark", kDarkBackground},
                          Case{"#1a2B3c", 0x1A2B3Cu}, Case{"#000000", 0u}, Case{"", std::nullopt},
                          Case{"Light", std::nullopt}, Case{"#12345", std::nullopt}, Case{"#12345g", std::nullopt},
                          Case{"1a2b3c0", std::nullopt}, Case{"#1a2b3c4", std::nullopt}})
        EXPECT_EQ(backgroundNamed(c.name), c.colour) << c.name;
}

TEST(SearchThreads, NoneStartedForWorkTooSmallToShare)
{
    const auto processors = static_cast<size_t>(processorCount());
    EXPECT_GE(processors, 1u);
    EXPECT_LE(processors, static_cast<size_t>(std::max(1u, std::thread::hardware_concurrency())));
    struct Case {
        size_t work, most, threads;
    };
    for (const Case& c : {Case{0, 8, 1}, Case{kTrialsPerThread - 1, 8, 1}, Case{2 * kTrialsPerThread - 1, 8, 1},
                          Case{2 * kTrialsPerThread, 8, std::min<size_t>(2, processors)},
                          Case{100 * kTrialsPerThread, 8, std::min<size_t>(8, processors)},
                          Case{100 * kTrialsPerThread, 0, 1}})
        EXPECT_EQ(threadsWorthStarting(c.work, kTrialsPerThread, c.most), c.threads) << c.work << " " << c.most;
    // The palette's 16 candidates in 120 cells share among two threads at most.
    EXPECT_LE(threadsWorthStarting(120 * kCandidatesPerCell, kTrialsPerThread, 8), 2u);
#if defined(__linux__)
    // A thread that may run on one processor only (as under `taskset -c 0`)
    // counts one, and starts no other.
    std::thread([] {
        cpu_set_t set;
        CPU_ZERO(&set);
        ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
        int first = 0;
        while (!CPU_ISSET(first, &set))
            ++first;
        CPU_ZERO(&set);
        CPU_SET(first, &set);
        ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
        EXPECT_EQ(processorCount(), 1u);
        EXPECT_EQ(threadsWorthStarting(100 * kTrialsPerThread, kTrialsPerThread, 8), 1u);
    }).join();
#endif
}
