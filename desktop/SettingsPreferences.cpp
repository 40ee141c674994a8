/*
 * Wraps one QSettings INI file as the preferences store. Reads go straight to QSettings, and each
 * change is followed by flush(), which syncs to disk and throws PlatformError if the file could
 * not be written.
 */
#include "SettingsPreferences.h"

#include "platform/PlatformError.h"

namespace sovaliko::desktop {

SettingsPreferences::SettingsPreferences(const QString& iniPath) : _settings(iniPath, QSettings::IniFormat) {}

std::optional<QVariant> SettingsPreferences::value(const QString& key) const {
    // contains() lets a missing key come back as nullopt instead of as a default QVariant.
    if (!_settings.contains(key)) return std::nullopt;
    return _settings.value(key);
}

void SettingsPreferences::setValue(const QString& key, const QVariant& value) {
    _settings.setValue(key, value);
    flush();
}

void SettingsPreferences::remove(const QString& key) {
    _settings.remove(key);
    flush();
}

QStringList SettingsPreferences::keys() const {
    return _settings.allKeys();
}

void SettingsPreferences::flush() {
    _settings.sync();
    if (_settings.status() != QSettings::NoError)
        throw platform::PlatformError(
            QStringLiteral("Les préférences ne peuvent pas être enregistrées dans %1.")
                .arg(_settings.fileName()));
}

} // namespace sovaliko::desktop
