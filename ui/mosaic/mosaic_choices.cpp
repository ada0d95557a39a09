/*
 * Carries a MosaicChoices to and from the settings table, one setting for each choice. The kinds
 * of emoji left out are bits in memory and names in the settings, and the background is a number
 * here and a name there, so both are translated on the way. Reading makes do with what it finds:
 * percentages are brought into range and unknown names passed over.
 */
#include "ui/mosaic/mosaic_choices.h"

#include "emoji/emoji_kinds.h"
#include "ui/state/settings_table.h"

#include <QStringList>

#include <algorithm>

namespace tavolin {

namespace {

// A kept value outside the sliders' range is pulled to its nearer end: 250 reads as 100.
int percent(const Setting<int>& kept)
{
    return std::clamp(kept.get(), -100, 100);
}

} // namespace

QString backgroundName(std::uint32_t background)
{
    if (background == kLightBackground)
        return QStringLiteral("light");
    if (background == kDarkBackground)
        return QStringLiteral("dark");
    // The mask leaves the red, green and blue bytes, and the padding keeps six digits: 0x0000FF
    // gives "#0000ff".
    return QStringLiteral("#%1").arg(background & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

std::uint32_t keptChatBackground()
{
    // Held in a variable because the string_view borrows its bytes until the lookup is done.
    const QByteArray name = settings::kMosaicBackground.get().toUtf8();
    return backgroundNamed(std::string_view(name.constData(), size_t(name.size()))).value_or(kLightBackground);
}

void keepChatBackground(std::uint32_t background)
{
    settings::kMosaicBackground.set(backgroundName(background));
}

MosaicChoices keptMosaicChoices()
{
    MosaicChoices c;
    c.everyEmoji = settings::kEveryEmoji.get();
    c.customEmoji = settings::kUseCustomEmoji.get();
    c.smooth = settings::kSmoothGradients.get();
    // Choices never kept (keepMosaicChoices writes them all) are the first time's.
    if (const std::optional<bool> preferSolid = settings::kPreferSolid.kept()) {
        c.preferSolid = *preferSolid;
    } else {
        const MosaicChoices first = MosaicChoices::firstTime();
        c.preferSolid = first.preferSolid;
        c.without = first.without;
    }
    for (const QString& name : settings::kWithoutKinds.get()) {
        const QByteArray utf8 = name.toUtf8();
        if (const auto bit = emojiKindNamed(std::string_view(utf8.constData(), size_t(utf8.size()))))
            c.without |= *bit;
    }
    c.brightness = percent(settings::kBrightness);
    c.contrast = percent(settings::kContrast);
    c.background = keptChatBackground();
    return c;
}

void keepMosaicChoices(const MosaicChoices& c)
{
    settings::kEveryEmoji.set(c.everyEmoji);
    settings::kUseCustomEmoji.set(c.customEmoji);
    settings::kSmoothGradients.set(c.smooth);
    settings::kPreferSolid.set(c.preferSolid);
    QStringList names;
    // Bits that no known kind bears are not written.
    for (const std::string& name : emojiKindNames())
        if (const auto bit = emojiKindNamed(name); bit && (c.without & *bit))
            names << QString::fromStdString(name);
    settings::kWithoutKinds.set(names);
    settings::kBrightness.set(c.brightness);
    settings::kContrast.set(c.contrast);
    keepChatBackground(c.background);
}

} // namespace tavolin
