#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace sovaliko::state {

struct AppAnnouncement {
    QString id;
    QString message;
    QString level = QStringLiteral("info"); // "info", "promo" or "alerte"; anything else is shown as info
    std::optional<QString> link;
    bool operator==(const AppAnnouncement&) const = default;
};

// What the cloud last said to every device: announcements and the lowest builds allowed to run.
// Kept across restarts so that an offline till still enforces the last minimum build.
struct AppNotices {
    QList<AppAnnouncement> announcements;
    qint64 minBuildAndroid = 0;
    qint64 minBuildWindows = 0;
    QString updateUrl; // defaults to the product's web site
    QSet<QString> dismissed;

    // No announcement, no minimum build, the default update address.
    static AppNotices empty();
    // True when this build is older than the minimum the cloud allows on Windows.
    bool mustUpdate(qint64 buildNumber) const { return minBuildWindows > 0 && minBuildWindows > buildNumber; }
    bool mustUpdate() const;
    QList<AppAnnouncement> visible() const;

    // The stored form ("app_notices_v1"); decoding anything unreadable gives the empty notices.
    QByteArray toJson() const;
    static AppNotices fromJson(const QByteArray& json);

    bool operator==(const AppNotices&) const = default;
};

} // namespace sovaliko::state
