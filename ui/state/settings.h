#pragma once

#include <QString>
#include <QVariant>

namespace tavolin {

// The user's choices kept between sessions, where the desktop keeps such
// things (on Linux $XDG_CONFIG_HOME/Vennaby/Tavolin.conf, on Windows the
// registry). A setting never stored, or one that cannot be read, gives
// `fallback`; one that cannot be written lasts for this session only.
// Settings are read only from regular files: where one of the files they
// come from is a named pipe, a device or a folder, none is read or written,
// and the session starts from the defaults and keeps its changes in memory.
QVariant setting(const QString& key, const QVariant& fallback);
void keepSetting(const QString& key, const QVariant& value);

// Whether mosaics choose among every emoji rather than the palette's 47
// pictures: the grid menu's "Use every emoji" and the mosaic preview's
// choice, one setting. Every emoji until the user chooses otherwise.
bool keptEveryEmoji();
void keepEveryEmoji(bool on);

// What to tell the user, once, when the settings could not be read from
// their file; empty when they could, or once taken.
QString takeSettingsNotice();

} // namespace tavolin
