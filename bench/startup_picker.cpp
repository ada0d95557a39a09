// The program's start-up, then the emoji picker opened cold (Ctrl+.), ending
// once the picker has been painted and is idle: against bench_startup_main,
// what opening the picker the first time costs.
#include "startup_support.h"
#include "ui/window/basmain.h"
#include "ui/emoji/emoji_picker.h"
#include "ui/window/frmmain.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const auto window = tavolin::basMAIN::Main();
    if (!window)
        return 1;
    QTimer::singleShot(0, window.get(), [&window] {
        window->openEmojiPicker();
        new tavolin::bench::QuitWhenShown(*window->emojiPicker());
    });
    return QApplication::exec();
}
