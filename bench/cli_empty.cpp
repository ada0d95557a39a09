// The yardsticks for the batch commands: a program that only starts an empty
// QCoreApplication, runs its event loop until a quit queued at once, and
// ends. Built twice: linked with Qt Core alone, and also linked with Qt Gui
// and Widgets as the program is (what loading those libraries costs).
#include <QCoreApplication>
#include <QTimer>
#ifdef TAVOLIN_LINK_WIDGETS
#include <QApplication>
#endif

int main(int argc, char* argv[])
{
#ifdef TAVOLIN_LINK_WIDGETS
    if (argc > 1000) // never: only so that the libraries stay linked
        return QApplication(argc, argv).exec();
#endif
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
