#include "ui/basmain.h"
#include "ui/frmmain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavolin"));
    // One argument: a grid file to open, as when a .tvl file is opened from
    // the desktop.
    const QStringList args = QApplication::arguments().mid(1);
    const auto window = tavolin::basMAIN::Main(args.size() == 1 ? args.front() : QString());
    if (!window)
        return 1;
    return QApplication::exec();
}
