#include "db/EncryptedDatabase.h"

#include "db/Connection.h"
#include "db/DatabaseError.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace sovaliko::db {

namespace {

QString quoteIdentifier(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QStringList tableNames(Connection& c, const QString& schema) {
    QStringList names;
    Statement s = c.prepare(
        QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' ORDER BY name").arg(schema));
    while (s.step())
        names << s.text(0);
    return names;
}

void removeIfExists(const QString& path) {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(path.toStdString()), ignored);
}

} // namespace

QString EncryptedDatabase::keyPragma(const QString& passphrase) {
    QString quoted = passphrase;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("PRAGMA key = '") + quoted + QStringLiteral("';");
}

bool EncryptedDatabase::probe(const QString& path, const std::optional<QString>& passphrase) {
    try {
        auto c = Connection::open(path, Connection::Mode::ReadWrite);
        if (passphrase) c->exec(keyPragma(*passphrase));
        c->queryInt(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

void EncryptedDatabase::encryptPlainFile(const QString& path, const QString& passphrase) {
    const QString copy = path + QStringLiteral(".encrypting");
    removeIfExists(copy);
    try {
        {
            // With CREATE: the attached copy inherits the flags of the main file.
            auto plain = Connection::open(path, Connection::Mode::ReadWriteCreate);
            // Out of WAL first: the rename below must not leave a plain -wal beside the new file.
            plain->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
            const int version = plain->userVersion();
            plain->execute(QStringLiteral("ATTACH DATABASE ? AS encrypted KEY ?"), copy, passphrase);
            plain->exec(QStringLiteral("SELECT sqlcipher_export('encrypted')"));
            plain->exec(QStringLiteral("PRAGMA encrypted.user_version = %1").arg(version));
            // Same tables, same rows (compared as sets in both directions, and counted).
            const QStringList tables = tableNames(*plain, QStringLiteral("main"));
            if (tables != tableNames(*plain, QStringLiteral("encrypted")))
                throw DatabaseError(
                    QStringLiteral("La copie chiffrée n’a pas les mêmes tables que l’original."));
            for (const QString& t : tables) {
                const QString q = quoteIdentifier(t);
                const qint64 a =
                    plain->queryInt(QStringLiteral("SELECT count(*) FROM main.%1").arg(q)).value_or(-1);
                const qint64 b =
                    plain->queryInt(QStringLiteral("SELECT count(*) FROM encrypted.%1").arg(q)).value_or(-2);
                const qint64 onlyA =
                    plain
                        ->queryInt(QStringLiteral("SELECT count(*) FROM (SELECT * FROM main.%1 "
                                                  "EXCEPT SELECT * FROM encrypted.%1)")
                                       .arg(q))
                        .value_or(-1);
                const qint64 onlyB =
                    plain
                        ->queryInt(QStringLiteral("SELECT count(*) FROM (SELECT * FROM encrypted.%1 "
                                                  "EXCEPT SELECT * FROM main.%1)")
                                       .arg(q))
                        .value_or(-1);
                if (a != b || onlyA != 0 || onlyB != 0)
                    throw DatabaseError(
                        QStringLiteral("La copie chiffrée diffère de l’original (table %1).").arg(t));
            }
            plain->exec(QStringLiteral("DETACH DATABASE encrypted"));
        }
        {
            auto check = Connection::open(copy, Connection::Mode::ReadWrite);
            check->exec(keyPragma(passphrase));
            check->queryInt(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            Statement s = check->prepare(QStringLiteral("PRAGMA quick_check"));
            if (!s.step() || s.text(0) != u"ok")
                throw DatabaseError(QStringLiteral("La copie chiffrée est endommagée."));
        }
        // POSIX rename (and MoveFileEx with replace on Windows) swaps the file in one step.
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(copy.toStdString()),
                                std::filesystem::path(path.toStdString()), ec);
        if (ec)
            throw DatabaseError(QStringLiteral("Impossible de remplacer la base par sa copie chiffrée : %1")
                                    .arg(QString::fromStdString(ec.message())));
    } catch (...) {
        removeIfExists(copy);
        throw;
    }
}

std::unique_ptr<Connection> EncryptedDatabase::openWorking(const QString& path, const QString& passphrase) {
    // The working connection doubles as the keyed probe (the key derivation dominates opening,
    // so it is paid once); the plain probe and the encryption only run when it cannot read.
    auto openKeyed = [&]() -> std::unique_ptr<Connection> {
        auto c = Connection::open(path, Connection::Mode::ReadWriteCreate);
        c->exec(keyPragma(passphrase));
        try {
            c->queryInt(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        } catch (const DatabaseError&) {
            return nullptr;
        }
        return c;
    };
    std::unique_ptr<Connection> c = openKeyed();
    if (!c && probe(path, std::nullopt)) {
        encryptPlainFile(path, passphrase);
        c = openKeyed();
    }
    if (!c)
        throw DatabaseError(
            QStringLiteral("La base de données ne peut pas être lue avec la clé enregistrée (clé "
                           "perdue ou fichier endommagé). Le fichier n’a pas été modifié."));
    // A committed sale must survive a power cut: WAL with a sync at every commit. Temporary
    // tables and sorts stay in memory, where they are not written out in clear.
    c->exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    c->exec(QStringLiteral("PRAGMA synchronous = FULL"));
    c->exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    // Every page read from the file is decrypted and checked. With SQLite's 2 MB default the
    // pages of the day's report (open credits spread over the year, their payments) no longer
    // fit and were decrypted again on every refresh; 32 MB holds them and stays well within
    // the memory the till may use.
    c->exec(QStringLiteral("PRAGMA cache_size = -32768"));
    return c;
}

} // namespace sovaliko::db
