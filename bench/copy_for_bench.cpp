// Times Copy for through the window, offscreen, on a 100 by 100 grid of the
// palette's pictures and emoji: the menu opening (every target's text
// written, to say whether it fits one message) and one copy for Discord (the
// text written, the first part on the clipboard, the parts window made).
//
// Run it interleaved against another build's (bench/copy_for.py): only the
// window's own functions are called, so the same file builds on either.
#include "ui/chat/chat_copy.h"
#include "ui/window/basmain.h"
#include "ui/window/frmmain.h"

#include <QApplication>
#include <QMenu>

#include <benchmark/benchmark.h>

using namespace tavolin;

namespace {

frmMAIN* window = nullptr;

void BM_CopyForMenu(benchmark::State& state)
{
    QMenu* menu = window->gridMenu()->findChild<QMenu*>(QStringLiteral("menuCopyFor"));
    if (!menu) {
        state.SkipWithError("no Copy for menu");
        return;
    }
    for (auto _ : state)
        emit menu->aboutToShow();
}
BENCHMARK(BM_CopyForMenu)->Unit(benchmark::kMillisecond);

void BM_CopyForDiscord(benchmark::State& state)
{
    for (auto _ : state) {
        window->chatCopy().copyFor(ChatTarget::Discord);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_CopyForDiscord)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    auto palette = loadPalette();
    if (!std::holds_alternative<Palette>(palette))
        return 1;
    frmMAIN w(std::get<Palette>(std::move(palette)));
    window = &w;
    Editor& editor = w.editor();
    {
        Editor::Edit edit(editor, "bench");
        editor.setGridSize(GridSize{100, 100});
        const char* emoji[] = {"\U0001F600", "\U0001F525", "\u2764\uFE0F", "\U0001F44D\U0001F3FD"};
        for (int i = 0; i < 100 * 100; ++i) {
            if (i % 7 == 3)
                continue; // a blank, written as the background
            if (i % 5 == 0)
                editor.setCurrentCode(emoji[i % 4]);
            else
                editor.choosePaletteEntry(i % 47);
            editor.paintCell(i);
        }
    }
    QCoreApplication::processEvents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
