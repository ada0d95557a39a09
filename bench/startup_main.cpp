// Runs exactly the program's start-up (Main: pictures, window, Load event,
// show) and ends once the window has been painted and is idle.
#include "startup_support.h"
#include "ui/basmain.h"
#include "ui/frmmain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const auto window = tavolin::basMAIN::Main();
    if (!window)
        return 1;
    new tavolin::bench::QuitWhenShown(*window);
    return QApplication::exec();
}
