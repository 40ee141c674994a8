// The client against the real sovaliko-cloud over a real PostgreSQL cluster, both started on
// free ports through the service's development script. Skipped when the service binary is not
// named by SOVALIKO_CLOUD_BIN (it is built with the service, in cloud/).

#include "cloud/BackendClient.h"
#include "cloud/SaasApi.h"
#include "cloud/SecureSessionStorage.h"
#include "cloud/Session.h"
#include "support/Await.h"
#include "support/Fakes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using namespace sovaliko;
using namespace sovaliko::cloud;
using namespace sovaliko::testing;

namespace {

// Used both as the client's publishable key and as the key handed to the service, so the two sides
// match.
const QString kKey = QStringLiteral("sovaliko-live-key");

// Port 0 lets the system choose. The probe is closed when it goes out of scope, so nothing holds
// the port after return. If listen fails, serverPort gives 0.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// One service for the whole program: starting a cluster costs seconds.
struct LiveService {
    // The scratch directory holds the dev state and is removed with the object.
    QTemporaryDir dir;
    QString script;
    QString binary;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    quint16 port = 0;
    QString db;
    QString workspaceId;
    bool started = false;
    // Collects standard error and standard output of every command that failed. start() and SetUp
    // use it to report why the service is not up.
    QString failure;

    // Waits up to 120 s. A crash or a non-zero exit code appends the process's output to failure.
    // A successful run returns its standard output.
    QString run(const QString& program, const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        p.waitForFinished(120'000);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            failure +=
                QString::fromUtf8(p.readAllStandardError()) + QString::fromUtf8(p.readAllStandardOutput());
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Runs the service binary's admin command against the cluster named by db.
    QString admin(const QStringList& args) { return run(binary, QStringList{"--db", db, "admin"} + args); }

    void start() {
        binary = qEnvironmentVariable("SOVALIKO_CLOUD_BIN");
        // Without a binary nothing is started, and SetUp skips every test.
        if (binary.isEmpty()) return;
        script = qEnvironmentVariable("SOVALIKO_CLOUD_SCRIPT",
                                      qEnvironmentVariable("SOVALIKO_SOURCE_DIR") + "/scripts/cloud-dev");
        // The cluster runs as the postgres user, who must reach the directory.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther);
        // The chosen port, the dev directory, the binary and the key reach the script through its
        // environment.
        port = freePort();
        env.insert("SOVALIKO_CLOUD_DEV_DIR", dir.path() + "/dev");
        env.insert("SOVALIKO_CLOUD_PORT", QString::number(port));
        env.insert("SOVALIKO_CLOUD_BIN", binary);
        env.insert("SOVALIKO_CLOUD_KEY", kKey);
        run(script, {"start"});
        QFile pgPort(dir.path() + "/dev/pg.port");
        // The script writes the cluster's port to pg.port. Without that file, or after any
        // failure, started stays false.
        if (!failure.isEmpty() || !pgPort.open(QIODevice::ReadOnly)) return;
        db = "host=127.0.0.1 port=" + QString::fromLatin1(pgPort.readAll().trimmed()) +
             " dbname=sovaliko user=postgres";
        const QString created = admin({"workspace-create", "--name", "Chez Awa", "--manager", "Awa Koné",
                                       "--login", "awa.koffi", "--pin", "1234"});
        // Takes the second space-separated word of the command's output as the workspace id.
        workspaceId = created.section(' ', 1, 1);
        // The service counts as started only if every command succeeded and an id was read.
        started = failure.isEmpty() && !workspaceId.isEmpty();
    }
    void stop() {
        if (!binary.isEmpty()) run(script, {"stop"});
    }
};

LiveService* service = nullptr;

class LiveCloud : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the cluster is started a single time and shared by all
    // tests.
    static void SetUpTestSuite() {
        service = new LiveService;
        service->start();
    }
    static void TearDownTestSuite() {
        service->stop();
        delete service;
        service = nullptr;
    }

    void SetUp() override {
        // The skip comes before the assert, so an unconfigured run skips instead of failing.
        if (service->binary.isEmpty()) GTEST_SKIP() << "SOVALIKO_CLOUD_BIN is not set";
        ASSERT_TRUE(service->started) << service->failure.toStdString();
        // Each test starts with a new client, while the fake secret store is kept.
        restart();
    }

    // A new client over the same secret store: the till restarting.
    void restart() {
        // api is reset first because it was built on *client and must not outlive it.
        api.reset();
        client.reset();
        BackendConfig config;
        config.baseUrl = QUrl("http://127.0.0.1:" + QString::number(service->port));
        config.publishableKey = kKey;
        config.platformName = "windows";
        config.buildNumber = "462690";
        config.version = "1.0.0";
        // Shifting skewMs moves the client's idea of now, so a test can make tokens look close to
        // expiry without waiting.
        config.nowMs = [this] { return QDateTime::currentMSecsSinceEpoch() + skewMs; };
        // Session storage sits on platform.secureStorage, which outlives restart(), so a persisted
        // session is found again.
        client = std::make_unique<BackendClient>(
            config, std::make_shared<SecureSessionStorage>(platform.secureStorage));
        await(client->initialize());
        api = std::make_unique<SaasApi>(*client, ApiGuard([this] { platform.feedback->alertSound(); }),
                                        "https://sovaliko.app");
    }

    static QString pinHash(const QString& pin, const QString& salt) {
        // Hex SHA-256 of "salt:pin", the form passed as pin_hash in these tests.
        return QString::fromLatin1(
            QCryptographicHash::hash((salt + ":" + pin).toUtf8(), QCryptographicHash::Sha256).toHex());
    }

    // platform is declared before client and api, so it is destroyed after both.
    FakePlatform platform;
    qint64 skewMs = 0;
    std::unique_ptr<BackendClient> client;
    std::unique_ptr<SaasApi> api;
};

} // namespace

TEST_F(LiveCloud, SignInStatusAndStaffList) {
    // A wrong PIN is bad_credentials and buzzes once.
    const ApiException wrong = awaitFailure(api->loginByCode("awa.koffi", "9999"));
    EXPECT_EQ(wrong.code(), QStringLiteral("bad_credentials"));
    EXPECT_FALSE(wrong.error().isEmpty());
    EXPECT_EQ(platform.feedback->alerts, 1);

    const CodeLogin login = await(api->loginByCode("awa.koffi", "1234"));
    EXPECT_TRUE(api->hasSession());
    EXPECT_EQ(login.workspace.workspaceId, service->workspaceId);
    EXPECT_EQ(login.workspace.workspaceName, QStringLiteral("Chez Awa"));
    EXPECT_EQ(login.login, QStringLiteral("awa.koffi"));
    EXPECT_FALSE(login.deviceToken.isEmpty());
    // The service's time must lie within a minute of this machine's.
    EXPECT_LT(std::abs(login.workspace.serverNow.msecsTo(QDateTime::currentDateTimeUtc())), 60'000);

    const WorkspaceInfo status = await(api->workspaceStatus());
    EXPECT_EQ(status.workspaceId, service->workspaceId);
    EXPECT_EQ(status.updateUrl, QStringLiteral("https://sovaliko.app"));

    const QList<RemoteStaff> staff = await(api->deviceStaff(login.deviceToken));
    ASSERT_EQ(staff.size(), 1);
    EXPECT_EQ(staff[0].id, login.id);
    EXPECT_EQ(staff[0].role, RemoteStaff::Role::manager);
    EXPECT_TRUE(staff[0].isActive);

    // false for the login that exists, true for one that is not taken.
    EXPECT_FALSE(await(api->checkLogin("awa.koffi")));
    EXPECT_TRUE(await(api->checkLogin("moussa.traore")));
}

TEST_F(LiveCloud, StaffWritesAndDuplicateLogin) {
    const CodeLogin login = await(api->loginByCode("awa.koffi", "1234"));
    const int alertsBefore = platform.feedback->alerts;
    StaffWrite write{"Koffi",
                     RemoteStaff::Role::cashier,
                     true,
                     QStringLiteral("koffi.yao"),
                     pinHash("4321", "c2FsdA=="),
                     QStringLiteral("c2FsdA==")};
    const QString id = await(api->createStaff(service->workspaceId, write));
    EXPECT_FALSE(id.isEmpty());

    // Sending the same login again must hit the unique constraint and give the fixed login_taken
    // sentence, with one more buzz.
    const ApiException taken = awaitFailure(api->createStaff(service->workspaceId, write));
    EXPECT_EQ(taken.code(), QStringLiteral("login_taken"));
    EXPECT_EQ(taken.error(), QStringLiteral("Cet identifiant est déjà pris : choisis-en un autre."));
    EXPECT_EQ(platform.feedback->alerts, alertsBefore + 1);

    // The update carries no new PIN, so the stored hash stays as it was.
    write.pinHash.reset();
    write.pinSalt.reset();
    write.name = "Koffi Yao";
    write.isActive = false;
    await(api->updateStaff(id, write));
    bool found = false;
    for (const RemoteStaff& s : await(api->deviceStaff(login.deviceToken))) {
        if (s.id != id) continue;
        found = true;
        EXPECT_EQ(s.name, QStringLiteral("Koffi Yao"));
        EXPECT_FALSE(s.isActive);
    }
    EXPECT_TRUE(found);

    // Changes the own PIN, signs in with the new one, then sets 1234 again so later tests in the
    // shared service can still sign in.
    await(api->changeMyPin(pinHash("5678", "bm91dmVs"), "bm91dmVs"));
    await(api->signOutLocal());
    await(api->loginByCode("awa.koffi", "5678"));
    await(api->changeMyPin(pinHash("1234", "c2Vs"), "c2Vs"));
}

TEST_F(LiveCloud, TableRoundTripWithThePagingQuery) {
    await(api->loginByCode("awa.koffi", "1234"));
    const QString a = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString b = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Rows whose updated_at is at least five minutes old are out of the page, which narrows it to
    // this test's writes.
    const QString since = QDateTime::currentDateTimeUtc().addSecs(-300).toString(Qt::ISODateWithMs);
    QJsonArray rows;
    // The names hold commas, accents and parentheses, and they are sent as row values through the
    // upsert.
    for (const auto& [id, name] : {std::pair{a, "Boissons, bières"}, std::pair{b, "Plats (midi)"}}) {
        QJsonObject row;
        row.insert("id", id);
        row.insert("workspace_id", service->workspaceId);
        row.insert("deleted", false);
        row.insert("name", QString::fromUtf8(name));
        row.insert("sort_order", 1);
        row.insert("created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        rows.append(row);
    }
    await(client->upsert("categories", rows));

    auto page = [&] {
        return await(client->select(TableQuery("categories")
                                        .select()
                                        .eq("workspace_id", service->workspaceId)
                                        .gte("updated_at", since)
                                        .order("updated_at", false)
                                        .order("id", false, true)
                                        .offset(0)
                                        .limit(500)));
    };
    QJsonArray pulled = page();
    EXPECT_EQ(pulled.size(), 2);

    // Marks both rows deleted through an in-filter on their ids. The page must still return both,
    // now with deleted set.
    await(client->update(TableQuery("categories").in("id", {a, b}), QJsonObject{{"deleted", true}}));
    pulled = page();
    ASSERT_EQ(pulled.size(), 2);
    for (const QJsonValue& row : pulled)
        EXPECT_TRUE(row.toObject().value("deleted").toBool());
}

TEST_F(LiveCloud, SessionRefreshRotationAcrossARestartAndRevocation) {
    const CodeLogin login = await(api->loginByCode("awa.koffi", "1234"));
    // The refresh token is read straight from the stored session to see whether it changes.
    const QString firstRefresh =
        Session::fromJson(platform.secureStorage->values.value(SecureSessionStorage::kKey).toUtf8())
            ->refreshToken;

    skewMs = 3600 * 1000 - 30'000; // inside the last minute: the next call refreshes first
    await(api->workspaceStatus());
    const QString secondRefresh =
        Session::fromJson(platform.secureStorage->values.value(SecureSessionStorage::kKey).toUtf8())
            ->refreshToken;
    // The refresh ran before the call, and the stored refresh token was replaced.
    EXPECT_NE(firstRefresh, secondRefresh);

    restart(); // the rotated session was kept
    EXPECT_TRUE(client->hasSession());
    await(api->workspaceStatus());

    // The device is removed from the workspace elsewhere: every enrolment still live is revoked.
    const QString devices = service->admin({"devices", "--workspace", service->workspaceId});
    int revoked = 0;
    for (const QString& line : devices.split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split('\t');
        if (fields.size() < 7 || fields.last().trimmed() != u"-") continue;
        service->admin({"revoke-device", fields.first()});
        ++revoked;
    }
    ASSERT_GT(revoked, 0) << devices.toStdString();
    // With the enrolment gone, the next call fails as device_unlinked. The local session is
    // dropped, and a call by device token fails the same way.
    const ApiException unlinked = awaitFailure(api->workspaceStatus());
    EXPECT_EQ(unlinked.code(), QStringLiteral("device_unlinked"));
    EXPECT_FALSE(client->hasSession()); // its refresh token was refused with the enrolment
    EXPECT_EQ(awaitFailure(api->deviceStaff(login.deviceToken)).code(), QStringLiteral("device_unlinked"));
}
