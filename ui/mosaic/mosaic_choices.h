#pragma once

// The choices mosaics are made with in the window, kept between sessions:
// the pictures chosen among, Smooth gradients, "Prefer solid emoji", the
// kinds of emoji left out, brightness and contrast, and the chat's
// background, which the grid, Save picture and Copy as picture show too.

#include "mosaic/mosaic.h"

#include <QColor>
#include <QString>

#include <cstdint>

namespace tavolin {

struct MosaicChoices {
    bool everyEmoji = false;  // "Use every emoji": every emoji, not only the palette's pictures
    bool customEmoji = false; // "Use custom emoji": the custom emoji too
    bool smooth = false;      // Smooth gradients (error diffusion)
    bool preferSolid = false;
    std::uint32_t without = 0; // kinds left out (emoji/emoji_kinds.h)
    int brightness = 0;        // -100 to 100
    int contrast = 0;          // -100 to 100
    std::uint32_t background = kLightBackground; // 0xRRGGBB

    bool operator==(const MosaicChoices&) const = default;

    // The choices a first mosaic starts from: every emoji, solid ones
    // preferred, people and skin-toned forms left out (faces and hands
    // that a photograph's colours do not call for).
    static MosaicChoices firstTime();
    // The choices as last kept (firstTime()'s for any never kept or unreadable).
    static MosaicChoices kept();
    // Keeps them for the next sessions.
    void keep() const;

    // The mosaic's options for these choices, `crop` aside.
    MosaicOptions options() const;
};

// The chat's background as kept ("light", "dark" or "#RRGGBB"; light for
// anything else), and as a colour to draw on.
std::uint32_t keptChatBackground();
void keepChatBackground(std::uint32_t background);
inline QColor chatBackgroundColour(std::uint32_t background) { return QColor::fromRgb(background); }
// The name a background is kept and told by: "light", "dark" or "#rrggbb".
QString backgroundName(std::uint32_t background);

} // namespace tavolin
