#pragma once

// A real SQLCipher database in a temporary directory, with the fake secret store.

#include "db/AppDatabase.h"
#include "db/Connection.h"
#include "db/DatabaseKey.h"
#include "support/Fakes.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <memory>

namespace sovaliko::testing {

struct TestDatabase {
    FakePlatform platform;
    QString path = platform.directories->supportDir() + QStringLiteral("/sovaliko.sqlite");
    std::unique_ptr<db::AppDatabase> db;

    db::AppDatabase& open() {
        db = std::make_unique<db::AppDatabase>(db::AppDatabase::Options{path, platform.secureStorage});
        return *db;
    }
    void close() { db.reset(); }
    QString passphrase() const { return platform.secureStorage->values.value(QStringLiteral("sovaliko_db_key")); }

    // A connection of its own on the file, with the stored key (the worker must be closed).
    std::unique_ptr<db::Connection> rawConnection() const {
        auto c = db::Connection::open(path);
        c->exec(QStringLiteral("PRAGMA key = '") + passphrase() + QStringLiteral("'"));
        return c;
    }
    QByteArray fileBytes() const {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }
};

inline QStringList queryTexts(db::Connection& c, const QString& sql) {
    QStringList out;
    db::Statement s = c.prepare(sql);
    while (s.step()) out << s.text(0);
    return out;
}

inline qint64 count(db::Connection& c, const QString& sql) { return c.queryInt(sql).value_or(-1); }

} // namespace sovaliko::testing
