#pragma once

#include "cloud/SessionStorage.h"
#include "platform/SecureStorage.h"

#include <memory>

namespace sovaliko::cloud {

// Keeps the cloud session in the operating system's secret store, under a key of its own
// (distinct from the database passphrase and the device token).
class SecureSessionStorage : public SessionStorage {
public:
    static constexpr const char* kKey = "sovaliko_cloud_session";

    explicit SecureSessionStorage(std::shared_ptr<platform::SecureStorage> storage);

    QCoro::Task<void> initialize() override;
    QCoro::Task<bool> hasAccessToken() override;
    QCoro::Task<std::optional<QString>> accessToken() override;
    QCoro::Task<void> persistSession(QString session) override;
    QCoro::Task<void> removePersistedSession() override;

private:
    std::shared_ptr<platform::SecureStorage> _storage;
};

} // namespace sovaliko::cloud
