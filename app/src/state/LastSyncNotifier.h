#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace sovaliko::platform {
class Preferences;
}

namespace sovaliko::state {

// The time of the last successful refresh, kept as "last_sync_at_ms" (UTC milliseconds).
class LastSyncNotifier : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kKey = "last_sync_at_ms";
    using Now = std::function<QDateTime()>; // the trusted clock's now

    LastSyncNotifier(platform::Preferences& preferences, Now now, std::optional<QDateTime> initial,
                     QObject* parent = nullptr);

    const std::optional<QDateTime>& state() const { return _state; }
    void markNow();
    void clear();

    static std::optional<QDateTime> loadLastSync(const platform::Preferences& preferences);
    // "Jamais synchronisé", "Synchronisé aujourd'hui à 07h05", "… hier à …", "… le 03/12/2026 à …".
    static QString syncLabel(const std::optional<QDateTime>& lastSync, const QDateTime& now);

signals:
    void changed();

private:
    platform::Preferences& _preferences;
    Now _now;
    std::optional<QDateTime> _state;
};

} // namespace sovaliko::state
