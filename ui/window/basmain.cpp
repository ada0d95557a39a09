#include "ui/window/basmain.h"

#include "ui/window/frmmain.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace tavolin::basMAIN {

std::unique_ptr<frmMAIN> Main(const QString& fileToOpen)
{
    return Main(QDir::toNativeSeparators(fileToOpen).toStdString());
}

std::unique_ptr<frmMAIN> Main(const std::string& fileToOpen)
{
    // Tells the desktop which launcher the window belongs to (the Wayland
    // app id; on X11 the window's class "Tavolin" matches the entry's
    // StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral("net.vennaby.Tavolin"));
    auto palette = loadPalette();
    if (const Failure* f = std::get_if<Failure>(&palette)) {
        QtWarningBox().show(*f, literals::kMain);
        return nullptr;
    }
    auto window = std::make_unique<frmMAIN>(std::move(std::get<Palette>(palette)));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    if (!fileToOpen.empty())
        window->loadFile(fileToOpen);
    return window;
}

} // namespace tavolin::basMAIN
