#pragma once

#include "cloud/BackendConfig.h"
#include "platform/Platform.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

namespace sovaliko::cloud {
class BackendClient;
class SaasApi;
class TrustedClock;
} // namespace sovaliko::cloud
namespace sovaliko::db {
class AppDatabase;
}
namespace sovaliko::stores {
class UserDao;
}

namespace sovaliko::state {

class AppNoticesNotifier;
class CurrentUserNotifier;
class LastSyncNotifier;
class ShopSettingsNotifier;
class WorkspaceNotifier;

// The part of the service graph that links a device to its workspace and keeps it in sync,
// without any screen: database, backend client, cloud API, trusted clock and the state holders,
// started from the values persisted on this device. The command line, tests and benchmarks use
// it as the till's start-up does.
class CloudDevice : public QObject {
    Q_OBJECT

public:
    struct Options {
        cloud::BackendConfig backend = cloud::BackendConfig::fromBuildSettings();
        QString databasePath; // empty: the default file in the support directory
        QString websiteUrl;
        std::chrono::milliseconds guardLimit{25'000};
    };

    // `platform` must hold secure storage, preferences and directories, and outlive this object.
    CloudDevice(const platform::Platform& platform, Options options, QObject* parent = nullptr);
    ~CloudDevice() override;

    // Opens the database, restores the cloud session and loads the link, the signed-in user and
    // the last sync time.
    QCoro::Task<void> start();

    db::AppDatabase& database() { return *_database; }
    cloud::BackendClient& backend() { return *_backend; }
    cloud::SaasApi& api() { return *_api; }
    cloud::TrustedClock& clock() { return *_clock; }
    stores::UserDao& users() { return *_users; }
    CurrentUserNotifier& currentUser() { return *_currentUser; }
    LastSyncNotifier& lastSync() { return *_lastSync; }
    ShopSettingsNotifier& shopSettings() { return *_shopSettings; }
    AppNoticesNotifier& notices() { return *_notices; }
    WorkspaceNotifier& workspace() { return *_workspace; }

private:
    const platform::Platform& _platform;
    Options _options;
    std::shared_ptr<db::AppDatabase> _database;
    std::unique_ptr<cloud::BackendClient> _backend;
    std::unique_ptr<cloud::SaasApi> _api;
    std::unique_ptr<cloud::TrustedClock> _clock;
    std::unique_ptr<stores::UserDao> _users;
    std::unique_ptr<CurrentUserNotifier> _currentUser;
    std::unique_ptr<LastSyncNotifier> _lastSync;
    std::unique_ptr<ShopSettingsNotifier> _shopSettings;
    std::unique_ptr<AppNoticesNotifier> _notices;
    std::unique_ptr<WorkspaceNotifier> _workspace;
};

} // namespace sovaliko::state
