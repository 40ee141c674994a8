#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace sovaliko::platform {

// The operating system's secret store (database passphrase, device token, cloud session).
// Every operation throws PlatformError when no secret store is reachable: a missing store
// is never reported as a missing entry.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;
    // The stored value, or nullopt when the store answered that the key does not exist.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Removing a key that does not exist is not an error.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

} // namespace sovaliko::platform
