/*
 * Provides the shared test fixture: a CannedServer on the loopback, and a BackendClient and
 * SaasApi pointed at it with a publishable key and fixed application headers. FakePlatform stands
 * in for the secret store and the alert sound. The clock is the nowMs field, read by the client
 * through config.nowMs, so tests move time by changing it. rebuild() can be called mid-test to act
 * as a restart, keeping server, store and clock.
 */
#pragma once

// A backend client and the API over it, pointed at a canned loopback server, with fakes for
// the secret store, the alert sound and the device clock.

#include "CannedServer.h"
#include "cloud/ApiException.h"
#include "cloud/BackendClient.h"
#include "cloud/SaasApi.h"
#include "cloud/SecureSessionStorage.h"
#include "support/Await.h"
#include "support/Fakes.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace sovaliko::testing {

// Body of a successful token answer; %1, %2 and %3 take access, refresh and lifetime, and the user
// id is always "user-1".
inline QByteArray tokenAnswer(const QString& access, const QString& refresh, int expiresIn = 3600) {
    return QStringLiteral(R"({"access_token":"%1","token_type":"bearer","expires_in":%3,"expires_at":0,)"
                          R"("refresh_token":"%2","user":{"id":"user-1"}})")
        .arg(access, refresh)
        .arg(expiresIn)
        .toUtf8();
}

class CloudFixture : public ::testing::Test {
protected:
    CloudFixture() { rebuild(); }

    // (Re)creates the client over the same server and secret store: a restart of the till.
    void rebuild(std::chrono::milliseconds limit = cloud::ApiGuard::kDefaultLimit) {
        // api goes first since it was built over *client.
        api.reset();
        client.reset();
        cloud::BackendConfig config;
        config.baseUrl = server.url();
        config.publishableKey = QStringLiteral("pk-test");
        config.platformName = QStringLiteral("windows");
        config.buildNumber = QStringLiteral("462690");
        config.version = QStringLiteral("1.0.0");
        config.transferTimeout = std::chrono::milliseconds(5000);
        // Captures this, so each call reads the current value of nowMs.
        config.nowMs = [this] { return nowMs; };
        storage = std::make_shared<cloud::SecureSessionStorage>(platform.secureStorage);
        client = std::make_unique<cloud::BackendClient>(config, storage);
        api = std::make_unique<cloud::SaasApi>(
            *client, cloud::ApiGuard([this] { platform.feedback->alertSound(); }, limit),
            QStringLiteral("https://sovaliko.app"));
    }

    int alerts() const { return platform.feedback->alerts; }
    QString storedSession() const {
        return platform.secureStorage->values.value(QString::fromLatin1(cloud::SecureSessionStorage::kKey));
    }

    CannedServer server;
    FakePlatform platform;
    qint64 nowMs = 1'800'000'000'000;
    std::shared_ptr<cloud::SecureSessionStorage> storage;
    std::unique_ptr<cloud::BackendClient> client;
    std::unique_ptr<cloud::SaasApi> api;
};

} // namespace sovaliko::testing
