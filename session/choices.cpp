/*
 * Gives a first mosaic's starting choices and turns choices into MosaicOptions; emoji sets and
 * background are not among those options.
 */
#include "session/choices.h"

#include "emoji/emoji_kinds.h"

namespace tavolin {

MosaicChoices MosaicChoices::firstTime()
{
    MosaicChoices c;
    c.everyEmoji = true;
    c.preferSolid = true;
    // Each kind found adds its bits; an unknown name adds none.
    for (const char* kind : {"people-body", "skin-tones"})
        c.without |= emojiKindNamed(kind).value_or(0);
    return c;
}

MosaicOptions MosaicChoices::options() const
{
    MosaicOptions o;
    o.diffuse = smooth;
    o.solid = preferSolid ? kPreferSolid : 0;
    o.without = without;
    o.brightness = brightness;
    o.contrast = contrast;
    return o;
}

} // namespace tavolin
