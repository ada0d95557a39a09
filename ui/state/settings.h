#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace tavolin {

// The user's choices kept between sessions, where the desktop keeps such
// things (on Linux $XDG_CONFIG_HOME/Vennaby/Tavolin.conf, on Windows the
// registry). A setting never stored, or one that cannot be read, gives
// `fallback`; one that cannot be written lasts for this session only.
// Settings are read only from regular files: where one of the files they
// come from is a named pipe, a device or a folder, none is read or written,
// and the session starts from the defaults and keeps its changes in memory.
// The window reaches them through their declarations (settings_table.h);
// these take any key, as the declarations do underneath.
QVariant setting(const QString& key, const QVariant& fallback);
void keepSetting(const QString& key, const QVariant& value);

// What to tell the user, once, when the settings could not be read from
// their file; empty when they could, or once taken.
QString takeSettingsNotice();

// Told of every setting kept in this session, by its key.
class SettingsChanges : public QObject {
    Q_OBJECT
signals:
    void changed(const QString& key);
};
SettingsChanges& settingsChanges();

// One setting as it is declared (settings_table.h): its key, as stored.
// Each declaration adds itself to the table of them all.
class SettingDeclaration {
public:
    explicit SettingDeclaration(const char* key);
    SettingDeclaration(const SettingDeclaration&) = delete;
    SettingDeclaration& operator=(const SettingDeclaration&) = delete;
    QString key() const { return QString::fromLatin1(m_key); }

private:
    const char* m_key;
};
// Every setting declared, in the order of their declarations.
const std::vector<const SettingDeclaration*>& settingDeclarations();

// A stored value as a setting of type T, or nothing when it is of another
// type. The settings file gives back every value as text (a bool as "true",
// an int as "3", a list of one as that one), and these read it so.
template <typename T>
std::optional<T> settingAs(const QVariant& stored);
template <> std::optional<bool> settingAs<bool>(const QVariant& stored);
template <> std::optional<int> settingAs<int>(const QVariant& stored);
template <> std::optional<QString> settingAs<QString>(const QVariant& stored);
template <> std::optional<QStringList> settingAs<QStringList>(const QVariant& stored);
template <> std::optional<QByteArray> settingAs<QByteArray>(const QVariant& stored);

// A setting with its key, type and default: read with get(), kept with set().
template <typename T>
class Setting : public SettingDeclaration {
public:
    Setting(const char* key, T fallback = T()) : SettingDeclaration(key), m_fallback(std::move(fallback)) {}

    const T& fallback() const { return m_fallback; }
    // The value kept, or nothing when never kept or kept as another type.
    std::optional<T> kept() const { return settingAs<T>(setting(key(), QVariant())); }
    T get() const { return kept().value_or(m_fallback); }
    void set(const T& value) const { keepSetting(key(), QVariant::fromValue(value)); }

    // Calls `changed` with the new value each time the setting is kept, while
    // `context` lives: for whatever shows a setting that others may change.
    template <typename F>
    void onChange(const QObject* context, F changed) const
    {
        QObject::connect(&settingsChanges(), &SettingsChanges::changed, context, [this, changed](const QString& k) {
            if (k == key())
                changed(get());
        });
    }

private:
    T m_fallback;
};

} // namespace tavolin
