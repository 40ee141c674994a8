#pragma once

#include <QCoroTask>
#include <QString>

namespace sovaliko::platform {
class SecureStorage;
}

namespace sovaliko::db {

// The database passphrase kept in the system's secure storage.
class DatabaseKey {
public:
    static constexpr const char* kStorageKey = "sovaliko_db_key";

    // Reads the passphrase, or creates and stores one (64 lower-case hex digits) when there is
    // none and no encrypted file could be orphaned by it: a locked keyring answers "not found"
    // like a missing key, so while an encrypted file exists a missing key is an error and nothing
    // is changed. Secure-storage failures propagate.
    static QCoro::Task<QString> obtain(platform::SecureStorage& storage, QString databasePath);

    // True when the file holds no encrypted data yet: empty, or starting with the plain SQLite
    // header.
    static bool isPlainOrEmptyFile(const QString& path);
};

} // namespace sovaliko::db
