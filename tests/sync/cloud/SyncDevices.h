#pragma once

// Devices of one or more workspaces, each a data directory of its own with its own database,
// preferences and secure storage, talking to the real service through a fault proxy.

#include "CloudService.h"
#include "FaultProxy.h"
#include "support/Fakes.h"
#include "support/RunTask.h"

#include "cloud/SaasApi.h"
#include "db/AppDatabase.h"
#include "db/Connection.h"
#include "state/CloudDevice.h"
#include "state/WorkspaceNotifier.h"

#include <QJsonObject>
#include <QMap>

#include <memory>
#include <string>

namespace sovaliko::sync::test {

using testing::runTask;

struct Workspace {
    std::string id;
    std::string login;
    std::string pin;
};

// A new workspace with its manager, made with the service's admin command.
Workspace createWorkspace(const std::string& name);

class Device {
public:
    explicit Device(int port, std::chrono::milliseconds guardLimit = std::chrono::milliseconds(25'000));

    state::CloudDevice& cloud() { return *_cloud; }
    db::AppDatabase& db() { return _cloud->database(); }
    state::WorkspaceNotifier& workspace() { return _cloud->workspace(); }
    testing::FakePlatform& platform() { return _platform; }

    // Signs in and links this device, as the sign-in screen does.
    void link(const Workspace& ws);
    SyncReport sync();
    // The French error and code of a failing sync.
    std::pair<QString, QString> syncFailure();

    // Plain SQL on this device's database, as a store would write it.
    template <class... A> qint64 exec(const QString& sql, const A&... args) {
        return db().runSync([sql, args...](db::Connection& c) {
            c.execute(sql, args...);
            return c.lastInsertRowId();
        });
    }
    qint64 count(const QString& sql) {
        return db().runSync([sql](db::Connection& c) { return c.queryInt(sql).value_or(0); });
    }
    // Every synchronised row as the cloud would hold it, keyed by table and uuid.
    QMap<QString, QJsonObject> snapshot();
    // uuid → stock of every product.
    QMap<QString, qint64> stock();

private:
    testing::FakePlatform _platform;
    std::unique_ptr<state::CloudDevice> _cloud;
};

} // namespace sovaliko::sync::test
