/*
 * Helpers behind the cloud tests. createWorkspace runs the service's admin command and reads the
 * new workspace's uuid from its output. Device builds a CloudDevice on its own fake platform,
 * pointed at a local port and using the service's key, and starts it. Tests call link before sync,
 * because sync and syncFailure run the workspace's syncNow and expect either a report or an
 * ApiException. snapshot and stock read the database through runSync and key their results by
 * uuid, so two devices can be compared without their local ids.
 */
#include "SyncDevices.h"

#include "cloud/ApiException.h"
#include "db/SyncSchema.h"
#include "sync/SyncMapping.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>

namespace sovaliko::sync::test {

using cloud::test::CloudService;

Workspace createWorkspace(const std::string& name) {
    static std::atomic<int> counter{0};
    Workspace ws;
    // The pid modulo 10000 plus a per-process counter keeps logins apart across test processes and
    // across calls within one process.
    ws.login = "gerant" + std::to_string(::getpid() % 10000) + "x" + std::to_string(++counter);
    ws.pin = "4826";
    const std::string out = CloudService::instance().admin("workspace-create --name '" + name +
                                                           "' --manager 'Awa Koné' --login " + ws.login +
                                                           " --pin " + ws.pin);
    std::smatch m;
    // The id is a 36-character hex-and-dash match after "workspace"; without a match it stays
    // empty and the expectation fails, printing the command's output.
    if (std::regex_search(out, m, std::regex("workspace ([0-9a-f-]{36})"))) ws.id = m[1];
    EXPECT_FALSE(ws.id.empty()) << out;
    return ws;
}

Device::Device(int port, std::chrono::milliseconds guardLimit) {
    state::CloudDevice::Options options;
    options.backend.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    options.backend.publishableKey = QString::fromStdString(CloudService::instance().key());
    options.guardLimit = guardLimit;
    _cloud = std::make_unique<state::CloudDevice>(_platform.platform, options);
    // The device is started before the constructor returns, so a test can link it at once.
    runTask(_cloud->start());
}

void Device::link(const Workspace& ws) {
    const cloud::CodeLogin answer =
        runTask(_cloud->api().loginByCode(QString::fromStdString(ws.login), QString::fromStdString(ws.pin)));
    const std::optional<db::AppUser> user = runTask(workspace().enterWorkspace(answer));
    ASSERT_TRUE(user.has_value());
}

SyncReport Device::sync() {
    const std::optional<SyncReport> report = runTask(workspace().syncNow());
    EXPECT_TRUE(report.has_value());
    // When syncNow yields no report, the expectation above has already failed and an empty report
    // comes back.
    return report.value_or(SyncReport{});
}

std::pair<QString, QString> Device::syncFailure() {
    try {
        runTask(workspace().syncNow());
    } catch (const cloud::ApiException& e) {
        return {e.error(), e.code()};
    }
    // Reached only when syncNow returned normally; the empty pair then matches no expected error
    // or code.
    ADD_FAILURE() << "the sync did not fail";
    return {};
}

QMap<QString, QJsonObject> Device::snapshot() {
    return db().runSync([](db::Connection& c) {
        QMap<QString, QJsonObject> out;
        for (const SyncMapping::Table& t : SyncMapping::tables()) {
            QList<qint64> ids;
            db::Statement s = c.prepare(QStringLiteral("SELECT id FROM %1").arg(t.local));
            while (s.step()) ids << s.int64(0);
            // Rows that toRemote cannot map are kept under their local id with an empty object, so
            // they still make two snapshots differ.
            for (qint64 id : ids)
                if (auto row = SyncMapping::toRemote(c, t, id, QStringLiteral("ws")))
                    out.insert(t.local + u'/' + row->value(QStringLiteral("id")).toString(), *row);
                else
                    out.insert(t.local + QStringLiteral("/sans-uuid/") + QString::number(id), {});
        }
        return out;
    });
}

// Keyed by uuid because local product ids differ from device to device.
QMap<QString, qint64> Device::stock() {
    return db().runSync([](db::Connection& c) {
        QMap<QString, qint64> out;
        db::Statement s = c.prepare(QStringLiteral("SELECT uuid, stock_quantity FROM products"));
        while (s.step()) out.insert(s.text(0), s.int64(1));
        return out;
    });
}

} // namespace sovaliko::sync::test
