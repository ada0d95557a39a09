#pragma once

// The choices mosaics are made with in the window (session/choices.h), kept
// between sessions: the pictures chosen among, Smooth gradients, "Prefer
// solid emoji", the kinds of emoji left out, brightness and contrast, and
// the chat's background, which the grid, Save picture and Copy as picture
// show too.

#include "session/choices.h"

#include <QColor>
#include <QString>

#include <cstdint>

namespace tavolin {

// The choices as last kept (MosaicChoices::firstTime()'s for any never kept
// or unreadable).
MosaicChoices keptMosaicChoices();
// Keeps them for the next sessions.
void keepMosaicChoices(const MosaicChoices& choices);

// The chat's background as kept ("light", "dark" or "#RRGGBB"; light for
// anything else), and as a colour to draw on.
std::uint32_t keptChatBackground();
void keepChatBackground(std::uint32_t background);
inline QColor chatBackgroundColour(std::uint32_t background) { return QColor::fromRgb(background); }
// The name a background is kept and told by: "light", "dark" or "#rrggbb".
QString backgroundName(std::uint32_t background);

} // namespace tavolin
