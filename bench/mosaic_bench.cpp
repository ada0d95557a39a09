// Times making a 12-by-10 mosaic from a 12-megapixel photo-like JPEG: from
// the file (decoding included, at the eighth of its size the mosaic reads,
// by the editor's own decoder; with and without diffusion), the same through
// Qt's decoder at an eighth and at full size (the yardsticks: what reading it
// cost before), and from the already decoded image; at 12 by 10 against 30
// by 30, from the palette and from every emoji; at 100 by 100, the reading
// and the mosaic apart; the search with its estimate
// against every change worked out exactly; and the search's threads. Then
// prints the search's D (over its own samples) against time, sweep by sweep,
// for that image.
#include "mosaic/jpeg_eighth.h"
#include "picture/emoji_pictures.h"
#include "picture/emoji_swatches.h"
#include "picture/mosaic_maker.h"
#include "picture/picture_reading.h"
#include "picture/swatches.h"
#include "picture/render.h"
#include "picture/pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

using namespace tavolin;

namespace {

struct Setup {
    Palette palette = std::get<Palette>(loadPalette());
    std::vector<Swatch> swatches = paletteSwatches(palette, Qt::white);
    QString path = QDir::temp().filePath(QStringLiteral("tavolin-mosaic-bench.jpg"));
    Setup()
    {
        // Smooth colour fields with fine noise, like a photograph.
        QImage image(4000, 3000, QImage::Format_RGB32);
        QRandomGenerator random(12);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int n = int(random.bounded(24u));
                row[x] = qRgb((x / 16 + n) & 0xFF, (y / 12 + n) & 0xFF, ((x + y) / 28 + n) & 0xFF);
            }
        }
        image.save(path, "JPEG", 90);
    }
    ~Setup() { QFile::remove(path); }
};

Setup* setup = nullptr;

void BM_MosaicFromFile(benchmark::State& state)
{
    for (auto _ : state) {
        Result<MosaicPicture> picture = readMosaicImage(setup->path);
        benchmark::DoNotOptimize(makeMosaic(pixelView(std::get<MosaicPicture>(picture).image), 12, 10, setup->swatches, false, 0xFFFFFF));
    }
}
BENCHMARK(BM_MosaicFromFile)->Unit(benchmark::kMillisecond);

void BM_MosaicFromFileDiffused(benchmark::State& state)
{
    for (auto _ : state) {
        Result<MosaicPicture> picture = readMosaicImage(setup->path);
        benchmark::DoNotOptimize(
            makeMosaic(pixelView(std::get<MosaicPicture>(picture).image), 12, 10, setup->swatches, true, 0xFFFFFF));
    }
}
BENCHMARK(BM_MosaicFromFileDiffused)->Unit(benchmark::kMillisecond);

void BM_MosaicFromFileFullDecode(benchmark::State& state)
{
    for (auto _ : state) {
        QImageReader reader(setup->path);
        QImage image = reader.read();
        benchmark::DoNotOptimize(makeMosaic(pixelView(image), 12, 10, setup->swatches, false, 0xFFFFFF));
    }
}
BENCHMARK(BM_MosaicFromFileFullDecode)->Unit(benchmark::kMillisecond);

void BM_MosaicFromFileQtEighth(benchmark::State& state)
{
    for (auto _ : state) {
        QImageReader reader(setup->path);
        reader.setScaledSize(QSize(500, 375));
        QImage image = reader.read();
        benchmark::DoNotOptimize(makeMosaic(pixelView(image), 12, 10, setup->swatches, false, 0xFFFFFF));
    }
}
BENCHMARK(BM_MosaicFromFileQtEighth)->Unit(benchmark::kMillisecond);

// The editor's JPEG decoder alone, at an eighth, on the bytes in memory: on
// one processor, and shared among them as the program runs it.
void BM_JpegEighth(benchmark::State& state)
{
    QFile file(setup->path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const bool one = state.range(0) == 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeJpegEighth(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                  static_cast<size_t>(bytes.size()), one ? 1 : 0, !one));
}
BENCHMARK(BM_JpegEighth)->ArgName("one_processor")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MosaicFromDecoded(benchmark::State& state)
{
    QImage image = std::get<MosaicPicture>(readMosaicImage(setup->path)).image;
    const PixelView view = pixelView(image);
    for (auto _ : state)
        benchmark::DoNotOptimize(makeMosaic(view, 12, 10, setup->swatches, state.range(0) != 0, 0xFFFFFF));
}
BENCHMARK(BM_MosaicFromDecoded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every emoji's swatches on white beside the palette's, made once.
const std::vector<Swatch>& everySwatches()
{
    static const std::vector<Swatch> every = [] {
        std::vector<Swatch> all = setup->swatches;
        std::vector<Swatch> emoji = emojiSwatches(setup->palette, kEmojiEntryBase, Qt::white);
        all.insert(all.end(), emoji.begin(), emoji.end());
        return all;
    }();
    return every;
}

// The 12-megapixel JPEG's mosaic, decoding included, at 12 by 10 and at 30
// by 30, from the palette and from every emoji: a larger grid costs its
// search's share more, the decoding the same.
void BM_MosaicSizes(benchmark::State& state)
{
    const int columns = int(state.range(0)), rows = int(state.range(1));
    const std::vector<Swatch>& swatches = state.range(2) ? everySwatches() : setup->swatches;
    MosaicOptions options;
    if (!state.range(3))
        options.estimateAbove = kEstimateAbove; // as at the two first sizes
    for (auto _ : state) {
        Result<MosaicPicture> picture = readMosaicImage(setup->path);
        benchmark::DoNotOptimize(
            makeMosaic(pixelView(std::get<MosaicPicture>(picture).image), columns, rows, swatches, options, 0xFFFFFF));
    }
}
// estimate_by_size 1: as mosaics are made; 0: the 47 pictures' 16 candidates
// all worked out exactly at every size (the search before).
BENCHMARK(BM_MosaicSizes)
    ->ArgNames({"columns", "rows", "every_emoji", "estimate_by_size"})
    ->Args({12, 10, 0, 1})
    ->Args({30, 30, 0, 1})
    ->Args({30, 30, 0, 0})
    ->Args({12, 10, 1, 1})
    ->Args({30, 30, 1, 1})
    ->Unit(benchmark::kMillisecond);

// The mosaic preview's update: MosaicMaker::fromImage as the preview calls it
// after a change of its choices, the photograph already read as the preview
// holds it (the JPEG at an eighth, 500 by 375) and the swatches made, every
// emoji, at 30 by 30 (and at 12 by 10): with the defaults, Smooth gradients,
// Prefer solid emoji, and on the dark background.
void BM_PreviewUpdate(benchmark::State& state)
{
    static EmojiPictures pictures;
    static QImage photo = std::get<MosaicPicture>(readMosaicImage(setup->path)).image;
    MosaicMaker maker(setup->palette, &pictures);
    maker.setEveryEmoji(true);
    const int choice = int(state.range(0));
    MosaicOptions options;
    options.diffuse = choice == 1;
    options.solid = choice == 2 ? kPreferSolid : 0;
    maker.setBackground(choice == 3 ? kDarkBackground : kLightBackground);
    const GridSize size{int(state.range(1)), int(state.range(1)) == 30 ? 30 : 10};
    benchmark::DoNotOptimize(maker.fromImage(photo, size, options)); // the swatches made
    for (auto _ : state)
        benchmark::DoNotOptimize(maker.fromImage(photo, size, options));
}
BENCHMARK(BM_PreviewUpdate)
    ->ArgNames({"choice", "columns"})
    ->ArgsProduct({{0, 1, 2, 3}, {30, 12}})
    ->Unit(benchmark::kMillisecond);

// A 100 by 100 mosaic of the 12-megapixel JPEG, the palette's pictures, as
// `tavolin --mosaic --size 100x100` makes it: part 0 the JPEG read at the
// reduction that grid needs (a quarter, through Qt's decoder), part 1 the
// mosaic of what was read, the search on as many threads as pay (as it is
// made), or on `search_threads`. Processor time of the whole process (every
// thread's), wall time first.
void BM_LargeMosaic(benchmark::State& state)
{
    const MosaicNeed need{GridSize{100, 100}, std::nullopt, 0};
    static const QImage read = std::get<MosaicPicture>(readMosaicImage(setup->path, need)).image;
    MosaicOptions options;
    options.threads = int(state.range(1));
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(readMosaicImage(setup->path, need));
        } else {
            QImage image = read;
            benchmark::DoNotOptimize(makeMosaic(pixelView(image), 100, 100, setup->swatches, options, 0xFFFFFF));
        }
    }
}
BENCHMARK(BM_LargeMosaic)
    ->ArgNames({"part", "search_threads"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({1, 4})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The search on one thread, the JPEG already decoded, at 12 by 10 and at 30
// by 30 from every emoji: each cell's candidates ranked by the estimate and
// the best few of them tried exactly (as mosaics are made), against every
// candidate tried exactly (exact_trials 0, the search before the estimate).
void BM_SearchExactTrials(benchmark::State& state)
{
    static QImage image = std::get<MosaicPicture>(readMosaicImage(setup->path)).image;
    const PixelView view = pixelView(image);
    MosaicOptions options;
    options.threads = 1;
    options.exactTrials = int(state.range(0));
    const int columns = int(state.range(1)), rows = int(state.range(2));
    double distance = 0;
    for (auto _ : state)
        distance = makeMosaic(view, columns, rows, everySwatches(), options, 0xFFFFFF).distance;
    state.counters["D"] = distance;
}
BENCHMARK(BM_SearchExactTrials)
    ->ArgNames({"exact_trials", "columns", "rows"})
    ->ArgsProduct({{0, 2, 4, 6}, {12}, {10}})
    ->Args({0, 30, 30})
    ->Args({kExactTrials, 30, 30})
    ->Unit(benchmark::kMillisecond);

// The search of a small picture (48 pixels a side, as a chat's avatar) at 12
// by 10, and of the JPEG at 30 by 30, on 1, 2, 3, 4 and 8 threads, from the
// palette's pictures and from every emoji: where threads stop paying for
// their start and their meetings.
void BM_SmallMosaicThreads(benchmark::State& state)
{
    const bool large = state.range(2) != 0;
    static const QImage decoded = std::get<MosaicPicture>(readMosaicImage(setup->path)).image;
    QImage image = large ? decoded : decoded.scaled(48, 48);
    const PixelView view = pixelView(image);
    MosaicOptions options;
    options.threads = int(state.range(0));
    const std::vector<Swatch>& swatches = state.range(1) ? everySwatches() : setup->swatches;
    for (auto _ : state)
        benchmark::DoNotOptimize(makeMosaic(view, large ? 30 : 12, large ? 30 : 10, swatches, options, 0xFFFFFF));
}
BENCHMARK(BM_SmallMosaicThreads)
    ->ArgNames({"threads", "every_emoji", "30x30"})
    ->ArgsProduct({{1, 2, 3, 4, 8}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Setup s;
    setup = &s;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    QImage image = std::get<MosaicPicture>(readMosaicImage(s.path)).image;
    for (bool diffuse : {false, true}) {
        MosaicOptions options;
        options.diffuse = diffuse;
        const auto start = std::chrono::steady_clock::now();
        const Mosaic m = makeMosaic(pixelView(image), 12, 10, s.swatches, options, 0xFFFFFF);
        const double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("D against time%s: seed %.3f;", diffuse ? ", diffused" : "", m.seedDistance);
        for (const auto& [seconds, d] : m.trace)
            std::printf(" %.1f ms %.3f;", seconds * 1000, d);
        std::printf(" all in %.1f ms, D %.3f\n", total, m.distance);
    }
    return 0;
}
