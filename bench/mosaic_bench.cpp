// Times making a 12-by-10 mosaic from a 12-megapixel photo-like JPEG: from
// the file (decoding included, at the reduced size the mosaic reads), the
// same with the whole picture decoded (the yardstick: what reading it cost
// before), and from the already decoded image.
#include "ui/composition.h"
#include "ui/services.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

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
        Failure failure;
        std::optional<QImage> image = readMosaicImage(setup->path, failure);
        benchmark::DoNotOptimize(makeMosaic(pixelView(*image), 12, 10, setup->swatches, false, 0xFFFFFF));
    }
}
BENCHMARK(BM_MosaicFromFile)->Unit(benchmark::kMillisecond);

void BM_MosaicFromFileFullDecode(benchmark::State& state)
{
    for (auto _ : state) {
        QImageReader reader(setup->path);
        QImage image = reader.read();
        benchmark::DoNotOptimize(makeMosaic(pixelView(image), 12, 10, setup->swatches, false, 0xFFFFFF));
    }
}
BENCHMARK(BM_MosaicFromFileFullDecode)->Unit(benchmark::kMillisecond);

void BM_MosaicFromDecoded(benchmark::State& state)
{
    Failure failure;
    QImage image = *readMosaicImage(setup->path, failure);
    const PixelView view = pixelView(image);
    for (auto _ : state)
        benchmark::DoNotOptimize(makeMosaic(view, 12, 10, setup->swatches, state.range(0) != 0, 0xFFFFFF));
}
BENCHMARK(BM_MosaicFromDecoded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
    return 0;
}
