/*
 * Keeps the session text under the single key `kKey` in the platform secret store. Every method
 * reads, writes or removes that one entry, and `accessToken` returns the whole stored session text
 * as written by `persistSession`.
 */
#include "cloud/SecureSessionStorage.h"

namespace sovaliko::cloud {

SecureSessionStorage::SecureSessionStorage(std::shared_ptr<platform::SecureStorage> storage)
    : _storage(std::move(storage)) {}

// There is nothing to prepare, so this completes at once.
QCoro::Task<void> SecureSessionStorage::initialize() {
    co_return;
}

QCoro::Task<bool> SecureSessionStorage::hasAccessToken() {
    // Returns true whenever the read yields a value, without looking at its content.
    const auto value = co_await _storage->read(QString::fromLatin1(kKey));
    co_return value.has_value();
}

QCoro::Task<std::optional<QString>> SecureSessionStorage::accessToken() {
    co_return co_await _storage->read(QString::fromLatin1(kKey));
}

QCoro::Task<void> SecureSessionStorage::persistSession(QString session) {
    co_await _storage->write(QString::fromLatin1(kKey), std::move(session));
}

QCoro::Task<void> SecureSessionStorage::removePersistedSession() {
    co_await _storage->remove(QString::fromLatin1(kKey));
}

} // namespace sovaliko::cloud
