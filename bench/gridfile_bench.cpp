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

struct Setup {
    Palette palette{[](const PaletteSlot&) { return std::make_shared<const Pic>(); }};
    NoWarnings warnings;
    Editor editor{palette, warnings};
    std::string path;
    Setup()
    {
        for (int i = 0; i < kCellCount; ++i) {
            editor.choosePaletteEntry(i % 47);
            editor.paintCell(i);
        }
        const char* dir = std::getenv("TAVOLIN_BENCH_DIR");
        path = std::string(dir ? dir : std::filesystem::temp_directory_path().c_str()) + "/bench-" +
               std::to_string(::getpid()) + ".tvl";
        SaveFile(editor, path, warnings);
    }
    ~Setup() { std::remove(path.c_str()); }
};

void BM_SaveFile(benchmark::State& state)
{
    Setup s;
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveFile(s.editor, s.path, s.warnings));
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMicrosecond);

void BM_LoadFile(benchmark::State& state)
{
    Setup s;
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadFile(s.editor, s.path, s.warnings));
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
