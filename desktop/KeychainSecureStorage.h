#pragma once

#include "platform/SecureStorage.h"

namespace sovaliko::desktop {

// Secrets in the operating system's keychain through QtKeychain (Secret Service on Linux,
// Credential Manager on Windows). No insecure fallback: when no keychain answers, every
// operation throws PlatformError instead of pretending the entry is missing.
//
// Beware: a *locked* Secret Service keyring answers reads with "entry not found", exactly as for
// a missing entry; callers must not take that as leave to create a new secret over existing data.
class KeychainSecureStorage : public platform::SecureStorage {
public:
    explicit KeychainSecureStorage(QString service = QStringLiteral("Sovaliko"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString _service;
};

} // namespace sovaliko::desktop
