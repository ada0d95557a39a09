#include "ui/mosaic/mosaic_choices.h"

#include "emoji/emoji_kinds.h"
#include "ui/state/settings.h"

#include <QStringList>

#include <algorithm>

namespace tavolin {

namespace {

// "Use every emoji", "Use custom emoji" and Smooth gradients are also the
// grid menu's entries, under the same keys.
const QString kCustomEmojiKey = QStringLiteral("mosaic/customEmoji");
const QString kSmoothKey = QStringLiteral("mosaic/smooth");
const QString kPreferSolidKey = QStringLiteral("mosaic/preferSolid");
const QString kWithoutKey = QStringLiteral("mosaic/without"); // kinds by name, as the command line takes them
const QString kBrightnessKey = QStringLiteral("mosaic/brightness");
const QString kContrastKey = QStringLiteral("mosaic/contrast");
const QString kBackgroundKey = QStringLiteral("mosaic/background");

int percent(const QString& key)
{
    return std::clamp(setting(key, 0).toInt(), -100, 100);
}

} // namespace

QString backgroundName(std::uint32_t background)
{
    if (background == kLightBackground)
        return QStringLiteral("light");
    if (background == kDarkBackground)
        return QStringLiteral("dark");
    return QStringLiteral("#%1").arg(background & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

std::uint32_t keptChatBackground()
{
    const QByteArray name = setting(kBackgroundKey, QStringLiteral("light")).toString().toUtf8();
    return backgroundNamed(std::string_view(name.constData(), size_t(name.size()))).value_or(kLightBackground);
}

void keepChatBackground(std::uint32_t background)
{
    keepSetting(kBackgroundKey, backgroundName(background));
}

MosaicChoices MosaicChoices::firstTime()
{
    MosaicChoices c;
    c.everyEmoji = true;
    c.preferSolid = true;
    for (const char* kind : {"people-body", "skin-tones"})
        c.without |= emojiKindNamed(kind).value_or(0);
    return c;
}

MosaicChoices MosaicChoices::kept()
{
    MosaicChoices c;
    c.everyEmoji = keptEveryEmoji();
    c.customEmoji = setting(kCustomEmojiKey, false).toBool();
    c.smooth = setting(kSmoothKey, false).toBool();
    // Choices never kept (keep() writes them all) are the first time's.
    if (!setting(kPreferSolidKey, QVariant()).isValid()) {
        const MosaicChoices first = firstTime();
        c.preferSolid = first.preferSolid;
        c.without = first.without;
    }
    c.preferSolid = setting(kPreferSolidKey, c.preferSolid).toBool();
    for (const QString& name : setting(kWithoutKey, QStringList()).toStringList()) {
        const QByteArray utf8 = name.toUtf8();
        if (const auto bit = emojiKindNamed(std::string_view(utf8.constData(), size_t(utf8.size()))))
            c.without |= *bit;
    }
    c.brightness = percent(kBrightnessKey);
    c.contrast = percent(kContrastKey);
    c.background = keptChatBackground();
    return c;
}

void MosaicChoices::keep() const
{
    keepEveryEmoji(everyEmoji);
    keepSetting(kCustomEmojiKey, customEmoji);
    keepSetting(kSmoothKey, smooth);
    keepSetting(kPreferSolidKey, preferSolid);
    QStringList names;
    for (const std::string& name : emojiKindNames())
        if (const auto bit = emojiKindNamed(name); bit && (without & *bit))
            names << QString::fromStdString(name);
    keepSetting(kWithoutKey, names);
    keepSetting(kBrightnessKey, brightness);
    keepSetting(kContrastKey, contrast);
    keepChatBackground(background);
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
