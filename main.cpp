#include "ui/basmain.h"
#include "ui/frmmain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavolin"));
    const auto window = tavolin::basMAIN::Main();
    if (!window)
        return 1;
    return QApplication::exec();
}
