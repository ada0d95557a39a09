#pragma once

#include <QSettings>

namespace tavolin {

// The user's settings, kept between sessions (on Linux in
// ~/.config/Vennaby/Tavolin.conf): what the emoji picker and the grid menu
// remember. Nothing else is stored.
class UserSettings : public QSettings {
public:
    UserSettings() : QSettings(QStringLiteral("Vennaby"), QStringLiteral("Tavolin")) {}
};

} // namespace tavolin
