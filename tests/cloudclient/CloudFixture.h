#pragma once

// A backend client and the API over it, pointed at a canned loopback server, with fakes for
// the secret store, the alert sound and the device clock.

#include "CannedServer.h"
#include "cloud/ApiException.h"
#include "cloud/BackendClient.h"
#include "cloud/SaasApi.h"
#include "cloud/SecureSessionStorage.h"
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

inline QByteArray tokenAnswer(const QString& access, const QString& refresh, int expiresIn = 3600) {
    return QStringLiteral(R"({"access_token":"%1","token_type":"bearer","expires_in":%3,"expires_at":0,)"
                          R"("refresh_token":"%2","user":{"id":"user-1"}})")
        .arg(access, refresh)
        .arg(expiresIn)
        .toUtf8();
}

// Lets the event loop run until `done` holds, for at most `ms`.
inline bool waitUntil(const std::function<bool()>& done, int ms = 2000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QTest::qWait(10);
    return done();
}

namespace detail {
template <typename T, typename Slot>
QCoro::Task<void> settle(QCoro::Task<T> task, Slot* slot, std::exception_ptr* error, QEventLoop* loop,
                         bool* done) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            slot->emplace(co_await task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}
} // namespace detail

// Runs `task` to its end in a nested event loop and returns its result or rethrows its failure.
// (QCoro::waitFor never returns when the task fails after having suspended.)
template <typename T>
T await(QCoro::Task<T> task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, std::optional<bool>, std::optional<T>> slot;
    auto runner = detail::settle<T>(std::move(task), &slot, &error, &loop, &done);
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*slot);
}

// Runs `task` and returns the ApiException it raised; fails the test when it raised none.
template <typename T>
cloud::ApiException awaitFailure(QCoro::Task<T> task) {
    try {
        await(std::move(task));
    } catch (const cloud::ApiException& e) {
        return e;
    }
    ADD_FAILURE() << "expected an ApiException";
    return cloud::ApiException({}, QStringLiteral("<none>"));
}

class CloudFixture : public ::testing::Test {
protected:
    CloudFixture() { rebuild(); }

    // (Re)creates the client over the same server and secret store: a restart of the till.
    void rebuild(std::chrono::milliseconds limit = cloud::ApiGuard::kDefaultLimit) {
        api.reset();
        client.reset();
        cloud::BackendConfig config;
        config.baseUrl = server.url();
        config.publishableKey = QStringLiteral("pk-test");
        config.platformName = QStringLiteral("windows");
        config.buildNumber = QStringLiteral("462690");
        config.version = QStringLiteral("1.0.0");
        config.transferTimeout = std::chrono::milliseconds(5000);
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
