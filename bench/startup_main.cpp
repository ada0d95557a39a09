// Runs exactly the program's start-up (Main: pictures, window, Load event,
// show) and quits as soon as the shown window is idle.
#include "ui/basmain.h"
#include "ui/frmmain.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const auto window = tavolin::basMAIN::Main();
    if (!window)
        return 1;
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
