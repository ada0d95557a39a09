#pragma once

#include <QString>
#include <QVariant>

namespace tavolin {

// The user's choices kept between sessions, where the desktop keeps such
// things (on Linux $XDG_CONFIG_HOME/Vennaby/Tavolin.conf, on Windows the
// registry). A setting never stored, or one that cannot be read, gives
// `fallback`; one that cannot be written lasts for this session only.
QVariant setting(const QString& key, const QVariant& fallback);
void keepSetting(const QString& key, const QVariant& value);

} // namespace tavolin
