// Every emoji, timed: a keystroke in the emoji picker's search, with the
// results redrawn (the window under Xvfb, as bench/run.sh runs it); the
// first search in another language, its CLDR files read; a search over the
// names of every language CLDR has, all loaded at once; the
// emoji's mosaic swatches made on first use; and a mosaic from every emoji
// of a 12-megapixel JPEG, decoding included, beside the same with as few
// candidates a cell as a palette mosaic tries and the same from the palette
// alone. The JPEG is named by TAVOLIN_BENCH_JPEG (bench/emoji.sh makes one).
#include "emoji/emoji_names.h"
#include "emoji/emoji_table.h"
#include "picture/mosaic_maker.h"
#include "picture/picture_reading.h"
#include "picture/swatches.h"
#include "picture/render.h"
#include "ui/emoji/emoji_picker.h"
#include "picture/emoji_swatches.h"
#include "ui/window/frmmain.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

using namespace tavolin;

namespace {

struct Setup {
    Palette palette = std::get<Palette>(loadPalette());
    std::vector<Swatch> classic = paletteSwatches(palette, Qt::white);
    std::vector<Swatch> every;
    QString jpeg = QString::fromLocal8Bit(std::getenv("TAVOLIN_BENCH_JPEG"));
    Setup()
    {
        every = classic;
        for (Swatch& s : emojiSwatches(palette, kEmojiEntryBase, Qt::white))
            every.push_back(std::move(s));
    }
};
Setup* setup = nullptr;

void mosaicFromFile(benchmark::State& state, const std::vector<Swatch>& swatches, MosaicOptions options = {})
{
    if (setup->jpeg.isEmpty()) {
        state.SkipWithError("TAVOLIN_BENCH_JPEG names no picture");
        return;
    }
    for (auto _ : state) {
        Result<MosaicPicture> picture = readMosaicImage(setup->jpeg);
        if (failed(picture)) {
            state.SkipWithError("the picture cannot be read");
            return;
        }
        QImage& image = std::get<MosaicPicture>(picture).image;
        benchmark::DoNotOptimize(makeMosaic(pixelView(image), 12, 10, swatches, options, 0xFFFFFF));
    }
}

void BM_MosaicClassicFromFile(benchmark::State& state)
{
    mosaicFromFile(state, setup->classic);
}
BENCHMARK(BM_MosaicClassicFromFile)->Unit(benchmark::kMillisecond);

void BM_MosaicEveryEmojiFromFile(benchmark::State& state)
{
    mosaicFromFile(state, setup->every);
}
BENCHMARK(BM_MosaicEveryEmojiFromFile)->Unit(benchmark::kMillisecond);

// The same with as few candidates a cell as the palette's mosaics try.
void BM_MosaicEveryEmojiFromFileFewCandidates(benchmark::State& state)
{
    MosaicOptions options;
    options.candidatesPerCell = kCandidatesPerCell;
    mosaicFromFile(state, setup->every, options);
}
BENCHMARK(BM_MosaicEveryEmojiFromFileFewCandidates)->Unit(benchmark::kMillisecond);

void BM_EmojiSwatches(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(emojiSwatches(setup->palette, kEmojiEntryBase, Qt::white));
}
BENCHMARK(BM_EmojiSwatches)->Unit(benchmark::kMillisecond)->Iterations(3);

// One keystroke of a search, the results redrawn: "heart" typed and erased
// again, over and over, so each keystroke changes the results.
void BM_PickerKeystroke(benchmark::State& state)
{
    frmMAIN window(setup->palette);
    window.show();
    window.openEmojiPicker();
    EmojiPicker* picker = window.emojiPicker();
    if (!QTest::qWaitForWindowExposed(picker)) {
        state.SkipWithError("the picker was not shown");
        return;
    }
    const QString word = QStringLiteral("heart");
    int step = 0;
    for (auto _ : state) {
        const int at = step % (2 * int(word.size()));
        if (at < word.size())
            QTest::keyClick(picker->searchBox(), word[at].toLatin1());
        else
            QTest::keyClick(picker->searchBox(), Qt::Key_Backspace);
        QCoreApplication::processEvents();
        ++step;
    }
}
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond);


// The first search in another language: its CLDR files read (as the picker
// does when it first opens), then one search.
void BM_FirstSearchInLanguage(benchmark::State& state, const char* locale, const char* query)
{
    for (auto _ : state) {
        const EmojiNames names = readEmojiNames(defaultCldrFolder(), locale);
        benchmark::DoNotOptimize(searchEmoji(query, {&names}));
    }
}
BENCHMARK_CAPTURE(BM_FirstSearchInLanguage, de, "de_DE", "Einhorn")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstSearchInLanguage, fr, "fr_FR", "licorne")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstSearchInLanguage, ja, "ja_JP", "ユニコーン")->Unit(benchmark::kMillisecond);

// A keystroke's search with the names of every language CLDR has loaded and
// searched together (the worst case; the picker searches English and the
// user's language): "heart" typed and erased in turn.
void BM_SearchEveryLanguage(benchmark::State& state)
{
    static std::vector<EmojiNames> all;
    if (all.empty()) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(defaultCldrFolder() + "/annotations", error)) {
            const std::string locale = entry.path().stem().string();
            if (locale.find('_') == std::string::npos && locale != "en" && locale != "root")
                all.push_back(readEmojiNames(defaultCldrFolder(), locale));
        }
    }
    std::vector<const EmojiNames*> languages;
    for (const EmojiNames& n : all)
        languages.push_back(&n);
    state.counters["languages"] = double(languages.size());
    const std::string word = "heart";
    int step = 0;
    for (auto _ : state) {
        const int at = step % (2 * int(word.size()));
        const size_t length = at < int(word.size()) ? size_t(at) + 1 : 2 * word.size() - size_t(at) - 1;
        benchmark::DoNotOptimize(searchEmoji(word.substr(0, length), languages));
        ++step;
    }
}
BENCHMARK(BM_SearchEveryLanguage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Setup s;
    setup = &s;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
