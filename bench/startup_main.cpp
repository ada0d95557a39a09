// Runs exactly the program's start-up (Main: pictures, window, Load event,
// show, the grid file named as the program's argument when one is) and ends
// once the window has been painted and is idle. With TAVOLIN_BENCH_GRID set,
// that grid file is loaded after (the memory of a grid of another size).
#include "startup_support.h"
#include "ui/window/basmain.h"
#include "ui/window/frmmain.h"

#include <QApplication>

#include <cstdlib>
#include <string>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const auto window = tavolin::basMAIN::Main(argc > 1 ? std::string(argv[1]) : std::string());
    if (!window)
        return 1;
    if (const char* grid = std::getenv("TAVOLIN_BENCH_GRID"))
        window->loadFile(std::string(grid));
    new tavolin::bench::QuitWhenShown(*window);
    return QApplication::exec();
}
