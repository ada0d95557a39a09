#include "ui/state/settings.h"

#include <QSettings>

namespace tavolin {

namespace {

// Named here rather than through the application's names, so that every
// program linking the window (tests, benchmarks) finds the same place.
QSettings store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vennaby"),
                     QStringLiteral("Tavolin"));
}

} // namespace

QVariant setting(const QString& key, const QVariant& fallback)
{
    return store().value(key, fallback);
}

void keepSetting(const QString& key, const QVariant& value)
{
    store().setValue(key, value);
}

namespace {
const QString kEveryEmojiKey = QStringLiteral("mosaic/everyEmoji");
} // namespace

bool keptEveryEmoji()
{
    return setting(kEveryEmojiKey, true).toBool();
}

void keepEveryEmoji(bool on)
{
    keepSetting(kEveryEmojiKey, on);
}

} // namespace tavolin
