#pragma once

#include "platform/SecureStorage.h"

#include <QJsonObject>

namespace sovaliko::desktop {

// Secrets in a JSON file readable by its owner only (mode 0600), for headless machines and
// tests (SOVALIKO_SECURE_STORE=file:PATH). The secrets are NOT encrypted: never the default.
//
// A file that exists but cannot be read or parsed is an error, not an empty store: answering
// "not found" there would let the caller create a new database key over an existing database.
class FileSecureStorage : public platform::SecureStorage {
public:
    explicit FileSecureStorage(QString path);

    const QString& path() const { return _path; }

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // The French warning printed when this store is chosen.
    static QString warning(const QString& path);

private:
    QJsonObject load() const;
    void save(const QJsonObject& values) const;

    QString _path;
};

} // namespace sovaliko::desktop
