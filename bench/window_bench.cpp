// Times painting through the real window on a real display (run it under
// Xvfb): a click on a grid box or a 12-box drag stroke, each step followed by
// the event processing that redraws the box and the output text, against the
// same window processing events with nothing to do. The "full rebuild"
// variants mark the output box as edited first, so that every change
// replaces its whole text, as before the box replaced only changed rows.
//
// Run with --benchmark_enable_random_interleaving=true and repetitions, so
// that the machine's load falls on all alike; bench/window.py pairs each
// repetition with its baseline and gives medians and ratios.
#include "ui/basmain.h"
#include "ui/frmmain.h"
#include "ui/picture_box.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QTextDocument>

#include <benchmark/benchmark.h>

using namespace tavolin;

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
        PictureBox* box = window->picVAL[size_t(cell)];
        forceFullRebuild(full);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        settle();
        cell = (cell + 1) % kCellCount;
    }
    state.counters["repaints"] = benchmark::Counter(counter.paints - before, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PaintCell)->ArgName("full_rebuild")->Arg(0)->Arg(1)->Iterations(240)->Unit(benchmark::kMicrosecond);

// Press on the first box of a row, move over the other eleven, release.
void BM_Stroke12(benchmark::State& state)
{
    const bool full = state.range(0) != 0;
    QWindow* handle = window->windowHandle();
    auto centre = [](int cell) { return window->picVAL[size_t(cell)]->geometry().center(); };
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
    for (PictureBox* box : w.picVAL)
        box->installEventFilter(&counter);
    settle();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
