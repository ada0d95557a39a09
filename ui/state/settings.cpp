#include "ui/state/settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QVariantMap>

#include <utility>

namespace tavolin {

namespace {

const QString kOrganisation = QStringLiteral("Vennaby");
const QString kApplication = QStringLiteral("Tavolin");

// Named here rather than through the application's names, so that every
// program linking the window (tests, benchmarks) finds the same place.
QSettings store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
}

// Where the settings of this session are, when their files cannot be read:
// in memory, from the defaults on.
struct SessionSettings {
    bool inMemory = false;
    QString notice; // what is told of it, once; empty once told
    QVariantMap values;
};

// The settings files the store reads (the user's and the system's, the
// program's and the organisation's) each are a regular file or none: a
// named pipe, a device or a folder there would hold the start for good, or
// give nothing. The first that is not, or nothing.
QString unreadableSettingsFile()
{
#ifdef Q_OS_WIN
    return {}; // the registry
#else
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    folders << QStringLiteral("/etc/xdg");
    for (const QString& folder : folders) {
        for (const QString& file : {folder + "/" + kOrganisation + "/" + kApplication + ".conf",
                                    folder + "/" + kOrganisation + ".conf"}) {
            const QFileInfo info(file);
            if ((info.exists() || info.isSymLink()) && !info.isFile())
                return file;
        }
    }
    return {};
#endif
}

SessionSettings& session()
{
    static SessionSettings settings = [] {
        SessionSettings s;
        if (const QString file = unreadableSettingsFile(); !file.isEmpty()) {
            s.inMemory = true;
            s.notice = QStringLiteral("The settings file %1 is not a regular file (a named pipe, a device or a "
                                      "folder), so it was not read: Tavolin starts with its default settings, and "
                                      "what you change lasts until it closes. Remove or rename %1 to keep settings "
                                      "again.")
                           .arg(file);
        }
        return s;
    }();
    return settings;
}

} // namespace

QVariant setting(const QString& key, const QVariant& fallback)
{
    SessionSettings& s = session();
    if (s.inMemory)
        return s.values.value(key, fallback);
    return store().value(key, fallback);
}

void keepSetting(const QString& key, const QVariant& value)
{
    SessionSettings& s = session();
    if (s.inMemory)
        s.values.insert(key, value);
    else
        store().setValue(key, value);
}

QString takeSettingsNotice()
{
    return std::exchange(session().notice, QString());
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
