#pragma once

#include "cloud/AppAnnouncement.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace sovaliko::cloud {

// The workspace status as the cloud reports it (at sign-in and at every refresh).
struct WorkspaceInfo {
    QString workspaceId;
    QString workspaceName;
    QString workspaceCode;
    QDateTime serverNow; // UTC; invalid when the answer carried no readable time
    std::optional<QString> recoveryPhone;
    QList<AppAnnouncement> announcements;
    qint64 minBuildAndroid = 0;
    qint64 minBuildWindows = 0;
    QString updateUrl;
};

} // namespace sovaliko::cloud
