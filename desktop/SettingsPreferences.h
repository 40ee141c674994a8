#pragma once

#include "platform/Preferences.h"

#include <QSettings>

namespace sovaliko::desktop {

// Preferences in an INI file (UTF-8). Every write is flushed to disk at once and a failed flush
// throws PlatformError: a setting that was not kept is never reported as kept.
class SettingsPreferences : public platform::Preferences {
public:
    explicit SettingsPreferences(const QString& iniPath);

    QString path() const { return _settings.fileName(); }

    std::optional<QVariant> value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    QStringList keys() const override;

private:
    void flush();

    mutable QSettings _settings;
};

} // namespace sovaliko::desktop
