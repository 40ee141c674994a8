/*
 * Reads the database passphrase from secure storage, or generates and stores a new one when the
 * database file is absent, empty or still plain SQLite.
 */
#include "db/DatabaseKey.h"

#include "core/SecureRandom.h"
#include "db/DatabaseError.h"
#include "platform/SecureStorage.h"

#include <QFile>
#include <QFileInfo>

namespace sovaliko::db {

bool DatabaseKey::isPlainOrEmptyFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened counts as encrypted, so obtain() refuses to create a key for
    // it.
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray header = file.read(16);
    return header.isEmpty() || header == QByteArray("SQLite format 3\0", 16);
}

QCoro::Task<QString> DatabaseKey::obtain(platform::SecureStorage& storage, QString databasePath) {
    const QString key = QString::fromLatin1(kStorageKey);
    const std::optional<QString> stored = co_await storage.read(key);
    // An empty stored value is treated like a missing one.
    if (stored && !stored->isEmpty()) co_return *stored;

    if (QFileInfo::exists(databasePath) && !isPlainOrEmptyFile(databasePath))
        throw DatabaseError(QStringLiteral(
            "La clé de la base de données est introuvable dans le coffre-fort du système (trousseau "
            "verrouillé ?). "
            "Déverrouillez-le puis relancez Sovaliko : la base existante n’a pas été modifiée."));

    const QString passphrase = core::secureRandomHex(32);
    co_await storage.write(key, passphrase);
    co_return passphrase;
}

} // namespace sovaliko::db
