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
    emit settingsChanges().changed(key);
}

SettingsChanges& settingsChanges()
{
    static SettingsChanges changes;
    return changes;
}

namespace {

std::vector<const SettingDeclaration*>& declarations()
{
    static std::vector<const SettingDeclaration*> all;
    return all;
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

SettingDeclaration::SettingDeclaration(const char* key) : m_key(key)
{
    declarations().push_back(this);
}

const std::vector<const SettingDeclaration*>& settingDeclarations()
{
    return declarations();
}

template <>
std::optional<bool> settingAs<bool>(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    if (isNumber(stored))
        return stored.toLongLong() != 0;
    if (isText(stored)) {
        const QString text = stored.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return false;
    }
    return std::nullopt;
}

template <>
std::optional<int> settingAs<int>(const QVariant& stored)
{
    if (!isNumber(stored) && !isText(stored))
        return std::nullopt;
    bool ok = false;
    const int value = stored.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

template <>
std::optional<QString> settingAs<QString>(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QString)
        return stored.toString();
    return std::nullopt;
}

template <>
std::optional<QStringList> settingAs<QStringList>(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QStringList || stored.typeId() == QMetaType::QString)
        return stored.toStringList();
    if (stored.typeId() == QMetaType::QVariantList) {
        QStringList list;
        for (const QVariant& item : stored.toList()) {
            if (item.typeId() != QMetaType::QString)
                return std::nullopt;
            list << item.toString();
        }
        return list;
    }
    return std::nullopt;
}

template <>
std::optional<QByteArray> settingAs<QByteArray>(const QVariant& stored)
{
    if (isText(stored))
        return stored.toByteArray();
    return std::nullopt;
}

QString takeSettingsNotice()
{
    return std::exchange(session().notice, QString());
}

} // namespace tavolin
