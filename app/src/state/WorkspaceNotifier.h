#pragma once

#include "cloud/CodeLogin.h"
#include "cloud/WorkspaceInfo.h"
#include "db/Rows.h"
#include "state/WorkspaceLink.h"
#include "sync/SyncReport.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace sovaliko::cloud {
class BackendClient;
class SaasApi;
class TrustedClock;
} // namespace sovaliko::cloud
namespace sovaliko::db {
class AppDatabase;
}
namespace sovaliko::platform {
class Preferences;
class SecureStorage;
class PushMessaging;
} // namespace sovaliko::platform
namespace sovaliko::stores {
class UserDao;
}

namespace sovaliko::state {

class AppNoticesNotifier;
class CurrentUserNotifier;
class LastSyncNotifier;
class ShopSettingsNotifier;

// Holds the device's workspace link and owns every operation that changes it: linking after a
// sign-in, the refresh (status, staff, push registration, sync run), staff writes, the PIN change
// and the sign-out. Lives on the UI thread; no widgets.
class WorkspaceNotifier : public QObject {
    Q_OBJECT

public:
    struct Services {
        db::AppDatabase& database;
        cloud::BackendClient& backend;
        cloud::SaasApi& api;
        platform::Preferences& preferences;
        platform::SecureStorage& secure;
        cloud::TrustedClock& clock;
        CurrentUserNotifier& currentUser;
        LastSyncNotifier& lastSync;
        ShopSettingsNotifier& shopSettings;
        AppNoticesNotifier& notices;
        stores::UserDao& users;
        platform::PushMessaging* push = nullptr; // none on a host without push
    };

    WorkspaceNotifier(Services services, std::optional<WorkspaceLink> initial, QObject* parent = nullptr);
    ~WorkspaceNotifier() override;

    const std::optional<WorkspaceLink>& link() const { return _link; }

    // Arguments are taken by reference: g++ 12 miscopies std::optional members into coroutine
    // frames. Callers keep them alive until the task ends (they await it).
    QCoro::Task<void> linkDevice(const cloud::CodeLogin& login);
    QCoro::Task<void> applyWorkspaceInfo(const cloud::WorkspaceInfo& info, const QString& deviceToken = QString());
    QCoro::Task<void> syncStaff();
    QCoro::Task<void> saveStaff(const std::optional<db::AppUser>& existing, bool isActive,
                                const std::optional<QString>& login, const QString& name,
                                const std::optional<QString>& pin, db::UserRole role);
    QCoro::Task<void> changeMyPin(QString pin);
    QCoro::Task<void> disconnect();
    // Sign-out: pushes what it can within 15 seconds, then disconnects. Never fails.
    QCoro::Task<void> logoutUser();

    // The steps of a sign-in that need no screen: link, remember the identifier, pick the local
    // staff row of the person who signed in (or the first active manager) and sign them in.
    // The result is that user, or none (the sign-in screen then starts again).
    QCoro::Task<std::optional<db::AppUser>> enterWorkspace(const cloud::CodeLogin& login);

    // Joins the refresh in progress, or starts one. The report is that of the sync run, none when
    // the run did not take place (not linked, no session).
    QCoro::Task<std::optional<sync::SyncReport>> syncNow();
    // syncNow with cloud errors swallowed; other failures still reach the caller.
    QCoro::Task<void> refreshIfOnline();
    bool isRefreshing() const { return _running != nullptr; }

    // Where the last copy of unsent local data was set aside before a wipe ("" when none).
    const QString& setAsidePath() const { return _setAsidePath; }

    static constexpr int kLogoutSyncLimitMs = 15'000;

signals:
    void changed();
    // The local data held unsent changes when another workspace's data replaced it: a copy of the
    // database file was kept at `path`. `message` says so in French.
    void dataSetAside(const QString& path, const QString& message);
    // A refresh ended (successfully or not); joiners wake on it.
    void refreshEnded();

private:
    struct Run {
        bool done = false;
        std::exception_ptr error;
        std::optional<sync::SyncReport> report;
    };
    QCoro::Task<void> _refresh(std::shared_ptr<Run> run);
    QCoro::Task<std::optional<sync::SyncReport>> _refreshSteps();
    QCoro::Task<void> _ensureLocalDataBelongsTo(QString workspaceId);
    void _setLink(std::optional<WorkspaceLink> link);

    Services _s;
    std::optional<WorkspaceLink> _link;
    std::shared_ptr<Run> _running;
    QString _setAsidePath;
};

} // namespace sovaliko::state
