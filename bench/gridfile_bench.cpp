// Times saving and loading a full grid through the real file system.
#include "gridfile/gridfile.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

using namespace tavolin;

namespace {

using bench::NoWarnings;
using bench::Pic;

// Builds an editor with every cell painted and a file holding it, then times saving over that file
// or loading it back into the same editor. Each benchmark makes its own setup before its loop, so
// painting and the first save stay out of the timings. All of them use one path per process, which
// works because each setup removes its file before the next is made.
struct Setup {
    Palette palette{[](const PaletteSlot&) { return std::make_shared<const Pic>(); }};
    NoWarnings warnings;
    Editor editor{palette, warnings};
    std::string path;
    // A full grid of `size`, its codes spread over the palette.
    explicit Setup(GridSize size = kDesignedSize)
    {
        editor.setGridSize(size);
        // Entries repeat every 47 cells: with 120 cells, cell 46 gets entry 46, cell 47 entry 0
        // and cell 119 entry 25.
        for (int i = 0; i < editor.cellCount(); ++i) {
            editor.choosePaletteEntry(i % 47);
            editor.paintCell(i);
        }
        const char* dir = std::getenv("TAVOLIN_BENCH_DIR");
        // The process number keeps runs going on at once from sharing a file.
        path = std::string(dir ? dir : std::filesystem::temp_directory_path().c_str()) + "/bench-" +
               std::to_string(::getpid()) + ".tvl";
        // The load benchmarks need the file before their first pass.
        saveGridFile(editor, path);
    }
    ~Setup() { std::remove(path.c_str()); }
};

void BM_SaveFile(benchmark::State& state)
{
    Setup s;
    for (auto _ : state)
        benchmark::DoNotOptimize(saveGridFile(s.editor, s.path));
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMicrosecond);

void BM_LoadFile(benchmark::State& state)
{
    Setup s;
    for (auto _ : state)
        benchmark::DoNotOptimize(loadGridFile(s.editor, s.path));
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMicrosecond);

// Grids of other sizes (columns, rows), against 12 by 10 in the same run.
void BM_SaveFileAtSize(benchmark::State& state)
{
    Setup s({int(state.range(0)), int(state.range(1))});
    for (auto _ : state)
        benchmark::DoNotOptimize(saveGridFile(s.editor, s.path));
}
// These come to 120, 900 and 10,000 cells.
BENCHMARK(BM_SaveFileAtSize)->Args({12, 10})->Args({30, 30})->Args({100, 100})->Unit(benchmark::kMicrosecond);

void BM_LoadFileAtSize(benchmark::State& state)
{
    Setup s({int(state.range(0)), int(state.range(1))});
    for (auto _ : state)
        benchmark::DoNotOptimize(loadGridFile(s.editor, s.path));
}
BENCHMARK(BM_LoadFileAtSize)->Args({12, 10})->Args({30, 30})->Args({100, 100})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
