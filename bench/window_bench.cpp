// Times painting through the real window on a real display (run it under
// Xvfb): a click on a grid cell, a 12-cell drag stroke, a region fill of the
// whole grid or a flip of it, a zoom step of the whole grid, each step followed by
// the event processing that redraws the box and the output text, against the
// same window processing events with nothing to do. The "full rebuild"
// variants mark the output box as edited first, so that every change
// replaces its whole text, as before the box replaced only changed rows.
//
// Run with --benchmark_enable_random_interleaving=true and repetitions, so
// that the machine's load falls on all alike; bench/window.py pairs each
// repetition with its baseline and gives medians and ratios.
#include "bench_support.h"
#include "ui/window/basmain.h"
#include "ui/window/frmmain.h"
#include "ui/common/picture_box.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QTextDocument>

#include <benchmark/benchmark.h>

using namespace tavolin;
using bench::longCode;

namespace {

frmMAIN* window = nullptr;

// Counts what was repainted, to show that the timed path redraws.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
} counter;

void settle()
{
    QCoreApplication::processEvents();
}

// Each sweep over the cells paints with the other of two emoticons, so that
// every click changes its cell.
void nextEmoticon(benchmark::State& state, int& sweep)
{
    state.PauseTiming();
    window->editor().choosePaletteEntry(sweep++ % 2 ? 4 : 40);
    settle();
    state.ResumeTiming();
}

void forceFullRebuild(bool full)
{
    if (full)
        window->txtOUT->document()->setModified(true);
}

void BM_Idle(benchmark::State& state)
{
    const auto steps = state.range(0);
    for (auto _ : state) {
        for (int64_t i = 0; i < steps; ++i)
            settle();
    }
}
BENCHMARK(BM_Idle)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Idle)->Arg(13)->Iterations(400)->Unit(benchmark::kMicrosecond);

void BM_PaintCell(benchmark::State& state)
{
    const bool full = state.range(0) != 0;
    int cell = 0, sweep = 0;
    const int before = counter.paints;
    for (auto _ : state) {
        if (cell == 0)
            nextEmoticon(state, sweep);
        forceFullRebuild(full);
        QTest::mouseClick(window->picVAL, Qt::LeftButton, {}, window->picVAL->cellRect(cell).center());
        settle();
        cell = (cell + 1) % kCellCount;
    }
    state.counters["repaints"] = benchmark::Counter(counter.paints - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PaintCell)->ArgName("full_rebuild")->Arg(0)->Arg(1)->Iterations(240)->Unit(benchmark::kMicrosecond);

// Whole-grid commands through the window at 12 by 10 and at 100 by 100, on
// grids of three kinds of code: palette emoticons, emoji mixed with them,
// and long typed codes of 8 KB each (numbered, so that no two are alike).
// `op` 0 is a Ctrl+click fill of the whole grid, each time with the other of
// two codes; 1 a flip left to right by its key, on a grid where every cell
// changes; 2 the undo of that flip by its key, the flip itself untimed.
enum class Codes { Emoticons, Emoji, Long };


// Makes `cell`'s code the current one: the kind's choice number `n`.
void chooseOf(Codes codes, int n)
{
    Editor& editor = window->editor();
    static const char* emoji[] = {"🦄", "🌲", "☕", "🍎", "🐱", "🌊", "🔥", "🌸"};
    switch (codes) {
    case Codes::Emoticons:
        editor.choosePaletteEntry(n % kBlankEntry);
        break;
    case Codes::Emoji:
        if (n % 3 == 2)
            editor.chooseCode(emoji[n % 8], window->emojiPictures().pictureOf(emoji[n % 8]));
        else
            editor.choosePaletteEntry(n % kBlankEntry);
        break;
    case Codes::Long:
        editor.chooseCode(longCode(n), {});
        break;
    }
}

// The same click in a grid of `grid` cells square, on the 120 cells of the
// top left that show at the window's own size (12 by 10 for 12: the
// figure above, for comparison in the same run); with `maximised`, in the
// window maximised, showing as many cells as the screen holds; with `emoji`,
// on a grid with an emoji in every third cell (so that a row's emoji, and
// the formats that lay them out, move when a cell before them changes).
void BM_PaintCellSized(benchmark::State& state)
{
    const int side = int(state.range(0));
    const bool maximised = state.range(1) != 0;
    if (side != 12)
        window->editor().setGridSize(GridSize{side, side});
    if (state.range(2) != 0) { // every third cell an emoji, the rows' formats moving as cells change
        Editor::Edit fill(window->editor(), "bench fill");
        for (int i = 0; i < side * side; ++i) {
            chooseOf(Codes::Emoji, i);
            window->editor().paintCell(i);
        }
    }
    const QSize before = window->size();
    if (maximised)
        window->showMaximized();
    else
        window->resize(468, 379);
    settle();
    int cell = 0, sweep = 0;
    for (auto _ : state) {
        if (cell == 0)
            nextEmoticon(state, sweep);
        const int at = cell / 12 * side + cell % 12;
        QTest::mouseClick(window->picVAL, Qt::LeftButton, {}, window->picVAL->cellRect(at).center());
        settle();
        cell = (cell + 1) % kCellCount;
    }
    window->editor().clearAll();
    window->editor().setGridSize(kDesignedSize);
    if (maximised)
        window->showNormal();
    window->resize(before);
    settle();
}
BENCHMARK(BM_PaintCellSized)
    ->ArgNames({"grid", "maximised", "emoji"})
    ->ArgsProduct({{12, 100}, {0, 1}, {0, 1}})
    ->Iterations(240)
    ->Unit(benchmark::kMicrosecond);

// Press on the first box of a row, move over the other eleven, release.
void BM_Stroke12(benchmark::State& state)
{
    const bool full = state.range(0) != 0;
    QWindow* handle = window->windowHandle();
    auto centre = [](int cell) { return window->picVAL->cellGeometry(cell).center(); };
    int row = 0, sweep = 0;
    for (auto _ : state) {
        if (row == 0)
            nextEmoticon(state, sweep);
        const int first = row * 12;
        forceFullRebuild(full);
        QTest::mousePress(handle, Qt::LeftButton, {}, centre(first));
        settle();
        for (int cell = first + 1; cell < first + 12; ++cell) {
            forceFullRebuild(full);
            QTest::mouseMove(handle, centre(cell));
            settle();
        }
        QTest::mouseRelease(handle, Qt::LeftButton, {}, centre(first + 11));
        settle();
        row = (row + 1) % 10;
    }
}
BENCHMARK(BM_Stroke12)->ArgName("full_rebuild")->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMicrosecond);

// Ctrl+click on a grid whose cells are all one region: the whole grid is
// filled, with the other of two emoticons each time.
void BM_FillRegionWholeGrid(benchmark::State& state)
{
    QWindow* handle = window->windowHandle();
    const QPoint centre = window->picVAL->cellGeometry(54).center();
    int sweep = 0;
    window->editor().clearAll();
    settle();
    for (auto _ : state) {
        nextEmoticon(state, sweep);
        QTest::mouseClick(handle, Qt::LeftButton, Qt::ControlModifier, centre);
        settle();
    }
}
BENCHMARK(BM_FillRegionWholeGrid)->Iterations(240)->Unit(benchmark::kMicrosecond);

// Flip left to right by its key, on a grid whose halves hold different
// emoticons, so that every cell changes.
void BM_FlipLeftToRight(benchmark::State& state)
{
    window->editor().choosePaletteEntry(4);
    window->editor().fillBlanks();
    window->editor().choosePaletteEntry(40);
    CellSet left;
    for (int i = 0; i < kCellCount; ++i)
        left.set(size_t(i), i % 12 < 6);
    window->editor().paintCells(left, "left half");
    window->picVAL->focusCell(0);
    settle();
    for (auto _ : state) {
        QTest::keyClick(window->picVAL, Qt::Key_H, Qt::AltModifier | Qt::ShiftModifier);
        settle();
    }
    window->editor().clearAll();
    settle();
}
BENCHMARK(BM_FlipLeftToRight)->Iterations(240)->Unit(benchmark::kMicrosecond);

void BM_WholeGrid(benchmark::State& state)
{
    const int side = int(state.range(0));
    const auto codes = Codes(state.range(1));
    const int op = int(state.range(2));
    Editor& editor = window->editor();
    if (side != 12)
        editor.setGridSize(GridSize{side, side});
    const GridShape shape = window->picVAL->shape();
    editor.clearAll();
    if (op != 0) { // every cell its own code, so that a flip changes them all
        Editor::Edit fill(editor, "bench fill");
        for (int i = 0; i < shape.cells(); ++i) {
            chooseOf(codes, i);
            editor.paintCell(i);
        }
    }
    window->picVAL->focusCell(0);
    settle();
    QWindow* handle = window->windowHandle();
    const QPoint centre = window->picVAL->cellGeometry(0).center();
    int sweep = 0;
    for (auto _ : state) {
        if (op == 0) {
            state.PauseTiming();
            chooseOf(codes, 1 + sweep++ % 2);
            settle();
            state.ResumeTiming();
            QTest::mouseClick(handle, Qt::LeftButton, Qt::ControlModifier, centre);
        } else if (op == 1) {
            QTest::keyClick(window->picVAL, Qt::Key_H, Qt::AltModifier | Qt::ShiftModifier);
        } else {
            state.PauseTiming();
            QTest::keyClick(window->picVAL, Qt::Key_H, Qt::AltModifier | Qt::ShiftModifier);
            settle();
            state.ResumeTiming();
            QTest::keyClick(window->picVAL, Qt::Key_Z, Qt::ControlModifier);
        }
        settle();
    }
    state.counters["cells"] = shape.cells();
    editor.clearAll();
    editor.setGridSize(kDesignedSize);
    settle();
}
BENCHMARK(BM_WholeGrid)
    ->ArgNames({"grid", "codes", "op"})
    ->ArgsProduct({{12, 100}, {0, 1}, {0, 1, 2}})
    ->Iterations(30)
    ->Unit(benchmark::kMicrosecond);
// Long codes: 80 MB of text at 100 by 100, a few steps each.
BENCHMARK(BM_WholeGrid)
    ->ArgNames({"grid", "codes", "op"})
    ->ArgsProduct({{12, 100}, {2}, {0, 1, 2}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// One zoom step and the redraw of every cell it shows, back and forth
// between two cell sides, in a window large enough to show the whole grid
// at both; every cell holds a picture, a palette's or an emoji's, so that
// each step makes each picture anew for its size. The grid is `side` cells
// square, or 12 by 10 for 0.
void BM_Zoom(benchmark::State& state)
{
    const int sides[2] = {int(state.range(0)), int(state.range(1))};
    Editor& editor = window->editor();
    if (state.range(2) > 0)
        editor.setGridSize(GridSize{int(state.range(2)), int(state.range(2))});
    const GridShape shape = window->picVAL->shape();
    const char* emoji[] = {"🦄", "🌲", "☕", "🍎", "🐱", "🌊", "🔥", "🌸"};
    {
        Editor::Edit fill(editor, "bench fill");
        for (int i = 0; i < shape.cells(); ++i) {
            if (i % 3 == 2)
                editor.chooseCode(emoji[i % 8], window->emojiPictures().pictureOf(emoji[i % 8]));
            else
                editor.choosePaletteEntry(i % kBlankEntry);
            editor.paintCell(i);
        }
    }
    const QSize before = window->size();
    window->resize(QSize(240 + shape.columns * sides[1], 180 + shape.rows * sides[1]));
    settle();
    int step = 0;
    for (auto _ : state) {
        window->gridArea->setCellSide(sides[step++ % 2]);
        settle();
    }
    state.counters["cells"] = shape.cells();
    window->gridArea->actualSize();
    editor.clearAll();
    editor.setGridSize(kDesignedSize);
    window->resize(before);
    settle();
}
BENCHMARK(BM_Zoom)
    ->ArgNames({"from", "to", "grid"})
    ->Args({21, 26, 0})
    ->Args({40, 50, 0})
    ->Args({6, 8, 100})
    ->Args({8, 11, 100})
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    auto palette = loadPalette();
    if (!std::holds_alternative<Palette>(palette))
        return 1;
    frmMAIN w(std::get<Palette>(std::move(palette)));
    window = &w;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return 1;
    QApplication::setActiveWindow(&w);
    w.txtOUT->viewport()->installEventFilter(&counter);
    w.picVAL->installEventFilter(&counter);
    settle();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
