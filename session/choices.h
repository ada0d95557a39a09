#pragma once

// What the user decides about a mosaic and about the text for a chat, as
// plain values: the window fills them from its controls and its settings,
// the command line from its options, and both hand them to the Session.

#include "chat/targets.h"
#include "mosaic/mosaic.h"

#include <cstdint>
#include <string>

namespace tavolin {

// The choices a mosaic is made with.
struct MosaicChoices {
    bool everyEmoji = false;  // every emoji, not only the palette's 47 pictures
    bool customEmoji = false; // the session's custom emoji too
    bool smooth = false;      // Smooth gradients (error diffusion)
    bool preferSolid = false; // "Prefer solid emoji"
    std::uint32_t without = 0; // kinds left out (emoji/emoji_kinds.h)
    int brightness = 0;        // -100 to 100
    int contrast = 0;          // -100 to 100
    std::uint32_t background = kLightBackground; // the chat's, 0xRRGGBB

    bool operator==(const MosaicChoices&) const = default;

    // The choices a first mosaic in the window starts from: every emoji,
    // solid ones preferred, people and skin-toned forms left out (faces and
    // hands that a photograph's colours do not call for).
    static MosaicChoices firstTime();

    // The mosaic's options for these choices, `crop` aside.
    MosaicOptions options() const;
};

// The choices the text for a chat is written with.
struct ChatChoices {
    // The code a blank cell is written as.
    std::string background{kWhiteBackground};
};

} // namespace tavolin
