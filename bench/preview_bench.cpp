// Times the mosaic preview's update after a change of its choices, in the
// real window on the offscreen platform: the mosaic made again from the
// photograph as read and the swatches already made, drawn and shown; beside
// it the mosaic maker's search alone for the same photograph and choices (the
// update's floor). Photographs: a 12-megapixel JPEG (read at an eighth, as
// "Make from picture..." reads it) and a 1600 by 1200 PNG; the palette's 47
// pictures or every emoji; the grid at 12 by 10 and at 30 by 30. Each update changes the brightness between two
// values, so that every one makes a new mosaic.
//
// Run with --benchmark_enable_random_interleaving=true and repetitions, and
// take the medians (bench/README.md).
#include "picture/mosaic_maker.h"
#include "picture/picture_reading.h"
#include "ui/window/frmmain.h"
#include "ui/mosaic/mosaic_preview.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tavolin;

namespace {

struct NoWarnings : WarningBox {
    void show(int, std::string_view, std::string_view) override {}
    void inform(std::string_view) override {}
    void problem(std::string_view) override {}
};

struct NoDialogs : FileDialogBackend {
    FileDialogReply run(const FileDialogRequest&) override { return {}; }
};

NoWarnings warnings;
NoDialogs dialogs;
frmMAIN* window = nullptr;
QTemporaryDir* folder = nullptr;

// A photograph-like picture: smooth colour with shapes over it.
QImage photograph(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(40 + 180 * x / width, 60 + 150 * y / height, 200 - 150 * x / width));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 210, 40));
    painter.drawEllipse(QPoint(width / 2, height / 2), width / 6, width / 6);
    painter.setBrush(QColor(30, 90, 30));
    painter.drawRect(0, height * 3 / 4, width, height / 4);
    return image;
}

QString photoFile(bool jpeg)
{
    const QString path = folder->filePath(jpeg ? QStringLiteral("photo.jpg") : QStringLiteral("photo.png"));
    if (!QFile::exists(path))
        jpeg ? photograph(4000, 3000).save(path, "JPEG", 90) : photograph(1600, 1200).save(path, "PNG");
    return path;
}

MosaicPreview* openPreview(bool jpeg, bool everyEmoji, GridSize size)
{
    if (MosaicPreview* open = window->mosaicPreview())
        open->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->makeMosaicFrom(photoFile(jpeg));
    MosaicPreview* preview = window->mosaicPreview();
    MosaicChoices choices;
    choices.everyEmoji = everyEmoji;
    preview->setChoices(choices);
    preview->setGridSize(size);
    preview->codes(); // the swatches made, the first mosaic shown
    return preview;
}

void BM_PreviewUpdate(benchmark::State& state)
{
    const bool jpeg = state.range(0) != 0, every = state.range(1) != 0;
    const GridSize size = state.range(2) ? GridSize{30, 30} : kDesignedSize;
    MosaicPreview* preview = openPreview(jpeg, every, size);
    MosaicChoices choices = preview->choices();
    int n = 0;
    for (auto _ : state) {
        choices.brightness = ++n % 2 ? 10 : 0;
        preview->setChoices(choices);
        benchmark::DoNotOptimize(preview->codes()); // made now, drawn and shown
        QCoreApplication::processEvents();          // and painted
    }
    state.SetLabel(std::string(jpeg ? "12-MP JPEG" : "1600x1200 PNG") + (every ? ", every emoji" : ", palette") +
                   (state.range(2) ? ", 30x30" : ", 12x10"));
}

void BM_SearchAlone(benchmark::State& state)
{
    const bool jpeg = state.range(0) != 0, every = state.range(1) != 0;
    const GridSize size = state.range(2) ? GridSize{30, 30} : kDesignedSize;
    Result<MosaicPicture> read = readMosaicImage(photoFile(jpeg));
    QImage image = std::get<MosaicPicture>(read).image;
    MosaicMaker maker(window->editor().palette(), &window->emojiPictures());
    maker.setEveryEmoji(every);
    MosaicOptions options;
    maker.fromImage(image, size, options); // the swatches made
    int n = 0;
    for (auto _ : state) {
        options.brightness = ++n % 2 ? 10 : 0;
        benchmark::DoNotOptimize(maker.fromImage(image, size, options));
    }
    state.SetLabel(std::string(jpeg ? "12-MP JPEG" : "1600x1200 PNG") + (every ? ", every emoji" : ", palette") +
                   (state.range(2) ? ", 30x30" : ", 12x10"));
}

BENCHMARK(BM_PreviewUpdate)->ArgsProduct({{1, 0}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAlone)->ArgsProduct({{1, 0}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    folder = &dir;
    auto palette = loadPalette();
    if (!std::holds_alternative<Palette>(palette))
        return 1;
    frmMAIN w(std::get<Palette>(std::move(palette)), &warnings, &dialogs);
    w.show();
    window = &w;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
