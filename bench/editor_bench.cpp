// Times the editing operations of the model, each with its text rebuild.
#include "editor/drawing.h"
#include "editor/editor.h"
#include "editor/history.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace tavolin;

namespace {

using bench::NoWarnings;
using bench::Pic;
using bench::longCode;

// An observer like the window's: it listens to every kind of change.
struct Listener : EditorObserver {
    size_t seen = 0;
    void cellsChanged(const CellSet& c) override { seen += c.count(); }
    void outputTextChanged() override { ++seen; }
    void gridEdited(const GridChange&, std::string_view) override { ++seen; }
};

struct Setup {
    Palette palette{[](const PaletteSlot&) { return std::make_shared<const Pic>(); }};
    NoWarnings warnings;
    Editor editor{palette, warnings};
    Listener listener;
    Setup()
    {
        editor.addObserver(&listener);
        editor.SetGridSize(0);
    }
};

void BM_PaintCell(benchmark::State& state)
{
    Setup s;
    int i = 0;
    for (auto _ : state) {
        // Alternate two entries so every paint really changes the cell.
        s.editor.choosePaletteEntry((i & 1) ? 40 : 42);
        s.editor.paintCell(i % kCellCount);
        ++i;
    }
}
BENCHMARK(BM_PaintCell);

void BM_FillBlanks(benchmark::State& state)
{
    Setup s;
    s.editor.choosePaletteEntry(42);
    for (auto _ : state) {
        state.PauseTiming();
        s.editor.clearAll();
        state.ResumeTiming();
        s.editor.fillBlanks();
    }
}
BENCHMARK(BM_FillBlanks);

void BM_ClearMatching(benchmark::State& state)
{
    Setup s;
    s.editor.choosePaletteEntry(42);
    for (auto _ : state) {
        state.PauseTiming();
        s.editor.fillBlanks();
        state.ResumeTiming();
        s.editor.clearMatching();
    }
}
BENCHMARK(BM_ClearMatching);

void BM_ClearAll(benchmark::State& state)
{
    Setup s;
    s.editor.choosePaletteEntry(42);
    for (auto _ : state) {
        state.PauseTiming();
        s.editor.fillBlanks();
        state.ResumeTiming();
        s.editor.clearAll();
    }
}
BENCHMARK(BM_ClearAll);

void BM_SetGridSize(benchmark::State& state)
{
    Setup s;
    int n = 0;
    for (auto _ : state)
        s.editor.SetGridSize(n ^= 1);
}
BENCHMARK(BM_SetGridSize);

void BM_FillPicsFromTags(benchmark::State& state)
{
    Setup s;
    // Codes spread over the whole palette, so lookups walk it.
    for (int i = 0; i < kCellCount; ++i) {
        s.editor.setCurrentCode(s.palette.entry(i % kPaletteSize).code);
        s.editor.paintCell(i);
    }
    for (auto _ : state)
        s.editor.FillPicsFromTags();
}
BENCHMARK(BM_FillPicsFromTags);

void BM_RestoreFullGrid(benchmark::State& state)
{
    Setup s;
    s.editor.choosePaletteEntry(42);
    s.editor.fillBlanks();
    const GridState full = s.editor.state();
    s.editor.clearAll();
    const GridState empty = s.editor.state();
    int i = 0;
    for (auto _ : state)
        s.editor.restore((i++ & 1) ? empty : full);
}
BENCHMARK(BM_RestoreFullGrid);

// Undo and redo of a full-grid edit (fill blanks over an empty grid), each
// with its text rebuild.
void BM_UndoFullGridEdit(benchmark::State& state)
{
    Setup s;
    History history(s.editor);
    s.editor.choosePaletteEntry(42);
    s.editor.fillBlanks();
    for (auto _ : state) {
        history.undo();
        state.PauseTiming();
        history.redo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoFullGridEdit);

void BM_RedoFullGridEdit(benchmark::State& state)
{
    Setup s;
    History history(s.editor);
    s.editor.choosePaletteEntry(42);
    s.editor.fillBlanks();
    for (auto _ : state) {
        state.PauseTiming();
        history.undo();
        state.ResumeTiming();
        history.redo();
    }
}
BENCHMARK(BM_RedoFullGridEdit);

// The drawing tools against the stroke they must not be slower than: a
// 12-cell drag stroke (one edit, a run painted per pointer move) next to a
// region fill of the whole grid and a flip of it, each changing every cell.
void BM_Stroke12(benchmark::State& state)
{
    Setup s;
    int sweep = 0;
    for (auto _ : state) {
        s.editor.choosePaletteEntry((sweep++ & 1) ? 40 : 42);
        Editor::Edit stroke(s.editor, "stroke", Editor::Mode::Live);
        paintLine(s.editor, 0, 0, Symmetry::Off);
        for (int cell = 1; cell < 12; ++cell)
            paintLine(s.editor, cell - 1, cell, Symmetry::Off);
    }
}
BENCHMARK(BM_Stroke12);

void BM_FillRegionWholeGrid(benchmark::State& state)
{
    Setup s;
    int sweep = 0;
    for (auto _ : state) {
        s.editor.choosePaletteEntry((sweep++ & 1) ? 40 : 42);
        fillRegion(s.editor, 54, Symmetry::Off);
    }
}
BENCHMARK(BM_FillRegionWholeGrid);

void BM_FlipLeftToRight(benchmark::State& state)
{
    Setup s;
    s.editor.choosePaletteEntry(42);
    s.editor.fillBlanks();
    s.editor.choosePaletteEntry(40);
    CellSet left; // the left half holds another emoticon, so every cell changes
    for (int i = 0; i < kCellCount; ++i)
        left.set(size_t(i), i % 12 < 6);
    s.editor.paintCells(left, "left half");
    for (auto _ : state)
        rearrange(s.editor, Rearrangement::FlipLeftRight);
}
BENCHMARK(BM_FlipLeftToRight);

// Grids of every size, against the designed 12 by 10 in the same run
// (--benchmark_enable_random_interleaving=true): state.range(0) columns by
// state.range(1) rows, with the history the window keeps and an observer
// like the window's, the grid first filled with codes of different lengths.
struct SizedSetup : Setup {
    History history{editor};
    explicit SizedSetup(const benchmark::State& state)
    {
        editor.setGridSize({int(state.range(0)), int(state.range(1))});
        std::vector<std::pair<int, std::string>> codes;
        for (int i = 0; i < editor.cellCount(); ++i)
            codes.emplace_back(i, palette.entry(i % kPaletteSize).code);
        editor.pasteCodes(codes);
        history.clear();
    }
};

void sizes(benchmark::internal::Benchmark* b)
{
    b->Args({12, 10})->Args({30, 30})->Args({100, 100});
}

// One cell painted (one edit, its undo step, the text changed in place):
// cell after cell in reading order as BM_PaintCell paints them, and cells
// scattered over the grid (each far from the last, so the larger grid's
// memory is reached anew each time).
void paintCells(benchmark::State& state, int stride)
{
    SizedSetup s(state);
    const int n = s.editor.cellCount();
    int i = 0;
    for (auto _ : state) {
        s.editor.choosePaletteEntry((i & 1) ? 40 : 42);
        s.editor.paintCell(int((long(i) * stride) % n));
        ++i;
    }
}
void BM_PaintCellAtSize(benchmark::State& state)
{
    paintCells(state, 1);
}
BENCHMARK(BM_PaintCellAtSize)->Apply(sizes);

void BM_PaintCellAtSizeScattered(benchmark::State& state)
{
    paintCells(state, 7919);
}
BENCHMARK(BM_PaintCellAtSizeScattered)->Apply(sizes);

void BM_FillRegionAtSize(benchmark::State& state)
{
    SizedSetup s(state);
    s.editor.clearAll();
    int sweep = 0;
    for (auto _ : state) {
        s.editor.choosePaletteEntry((sweep++ & 1) ? 40 : 42);
        fillRegion(s.editor, s.editor.cellCount() / 2, Symmetry::Off);
    }
    state.SetLabel("the whole grid");
}
BENCHMARK(BM_FillRegionAtSize)->Apply(sizes)->Unit(benchmark::kMicrosecond);

void BM_FlipAtSize(benchmark::State& state)
{
    SizedSetup s(state); // every cell differs from its mirror
    for (auto _ : state)
        rearrange(s.editor, Rearrangement::FlipLeftRight);
}
BENCHMARK(BM_FlipAtSize)->Apply(sizes)->Unit(benchmark::kMicrosecond);


// The heap in use, in MB (what malloc holds for the program).
double heapMegabytes()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1e6;
}

// Whole-grid commands on a grid of codes of 8 KB each, with the history the
// window keeps: state.range(0) cells a side; op 0 a fill of the whole grid
// with one code (each time with the other of two, the grid of different
// codes brought back by an untimed undo first), 1 a flip left to right, 2 the undo
// of that flip (the flip itself untimed). "heap MB" is what the heap holds
// after the last command (the grid's own codes are 80 MB at 100 by 100);
// run one at a time under /usr/bin/time -v for the peak.
void BM_LongCodes(benchmark::State& state)
{
    Setup s;
    History history{s.editor};
    const int side = int(state.range(0));
    const int op = int(state.range(1));
    s.editor.setGridSize({side, side});
    {
        Editor::Edit fill(s.editor, "codes");
        for (int i = 0; i < s.editor.cellCount(); ++i) {
            s.editor.chooseCode(longCode(i), {});
            s.editor.paintCell(i);
        }
    }
    history.clear();
    const std::string codes[2] = {longCode(-1), longCode(-2)};
    const CellSet all = CellSet(size_t(s.editor.cellCount())).set();
    int sweep = 0;
    for (auto _ : state) {
        if (op == 0) {
            state.PauseTiming();
            if (history.canUndo())
                history.undo(); // the codes all different again
            s.editor.chooseCode(codes[sweep++ % 2], {});
            state.ResumeTiming();
            s.editor.paintCells(all, "fill");
        } else if (op == 1) {
            rearrange(s.editor, Rearrangement::FlipLeftRight);
        } else {
            state.PauseTiming();
            rearrange(s.editor, Rearrangement::FlipLeftRight);
            state.ResumeTiming();
            history.undo();
        }
    }
    state.counters["heap MB"] = heapMegabytes();
}
BENCHMARK(BM_LongCodes)
    ->ArgNames({"grid", "op"})
    ->ArgsProduct({{12, 100}, {0, 1, 2}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
