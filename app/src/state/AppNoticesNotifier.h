#pragma once

#include "platform/Preferences.h"
#include "state/AppNotices.h"

#include <QObject>

namespace sovaliko::state {

// Holds the notices; changed through apply (each workspace status read) and dismiss only.
class AppNoticesNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kKey = "app_notices_v1";

    AppNoticesNotifier(platform::Preferences& preferences, AppNotices initial, QObject* parent = nullptr)
        : QObject(parent), _preferences(preferences), _state(std::move(initial)) {}

    // Reads "app_notices_v1"; absent or corrupt gives the empty notices.
    static AppNotices load(const platform::Preferences& preferences);

    const AppNotices& state() const { return _state; }

    // The cloud's latest word: announcements and minimum builds replace the held ones, and only
    // the closed ids that are still announced are remembered.
    void apply(const QList<AppAnnouncement>& announcements, qint64 minBuildAndroid, qint64 minBuildWindows,
               const QString& updateUrl);
    // The same from any workspace status record with those fields.
    template <class Info>
    void apply(const Info& info) {
        apply(info.announcements, info.minBuildAndroid, info.minBuildWindows, info.updateUrl);
    }
    void dismiss(const QString& announcementId);

signals:
    void changed(const sovaliko::state::AppNotices& notices);

private:
    void _publish(AppNotices notices);
    platform::Preferences& _preferences;
    AppNotices _state;
};

} // namespace sovaliko::state
