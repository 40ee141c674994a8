// The file on disk is always encrypted; a plain file is encrypted in place without losing a row;
// a missing or wrong key never leads to a new key or a modified file.

#include "DbTestSupport.h"

#include "db/DatabaseError.h"
#include "db/EncryptedDatabase.h"
#include "platform/PlatformError.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace sovaliko;
using namespace sovaliko::db;
using sovaliko::testing::count;
using sovaliko::testing::TestDatabase;

namespace {

// A version-17 file as an old build without encryption would have left it (in WAL mode).
void writePlainVersion17(const QString& path) {
    TestDatabase creator;
    creator.open().runSync([](Connection& c) {
        c.execute(
            "INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES ('Glace', 1500, 1, 0)");
    });
    creator.close();
    auto encrypted = creator.rawConnection();
    encrypted->execute("ATTACH DATABASE ? AS plain KEY ''", path);
    encrypted->exec("SELECT sqlcipher_export('plain')");
    encrypted->exec("PRAGMA plain.user_version = 17");
    encrypted->exec("DETACH DATABASE plain");
    auto plain = Connection::open(path);
    plain->exec("PRAGMA journal_mode = WAL");
    plain->execute(
        "INSERT INTO payments (order_id, amount_in_fcfa, method, reference) VALUES (1, 2500, 1, 'é''x')");
}

} // namespace

TEST(Encryption, PlainVersion17FileIsEncryptedInPlaceWithItsRows) {
    TestDatabase t;
    writePlainVersion17(t.path);
    ASSERT_TRUE(DatabaseKey::isPlainOrEmptyFile(t.path));

    AppDatabase& db = t.open();
    db.runSync([](Connection& c) {
        EXPECT_EQ(c.userVersion(), 17);
        EXPECT_EQ(count(c, "SELECT count(*) FROM expenses WHERE label = 'Glace' AND amount_in_fcfa = 1500"),
                  1);
        EXPECT_EQ(count(c, "SELECT count(*) FROM payments WHERE reference = 'é''x'"), 1);
        EXPECT_EQ(count(c, "SELECT count(*) FROM categories"), 11);
        EXPECT_EQ(count(c, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), 27);
    });
    t.close();
    EXPECT_FALSE(t.fileBytes().startsWith("SQLite format 3"));
    EXPECT_FALSE(QFileInfo::exists(t.path + ".encrypting"));
    EXPECT_FALSE(EncryptedDatabase::probe(t.path, std::nullopt));
    EXPECT_TRUE(EncryptedDatabase::probe(t.path, t.passphrase()));
}

TEST(Encryption, FailedEncryptionLeavesThePlainFileUntouched) {
    TestDatabase t;
    writePlainVersion17(t.path);
    {
        auto c = Connection::open(t.path);
        c->exec("PRAGMA journal_mode = DELETE");
    }
    const QByteArray before = t.fileBytes();
    // The copy cannot be written: its name is taken by a directory.
    QDir().mkpath(t.path + ".encrypting/blocked");
    EXPECT_THROW(EncryptedDatabase::encryptPlainFile(t.path, "00ff"), DatabaseError);
    EXPECT_EQ(t.fileBytes(), before);
    EXPECT_TRUE(EncryptedDatabase::probe(t.path, std::nullopt));
}

TEST(Encryption, MissingKeyWithAnEncryptedFileFailsAndChangesNothing) {
    TestDatabase t;
    t.open().runSync([](Connection& c) { return c.userVersion(); });
    t.close();
    const QByteArray before = t.fileBytes();
    // A locked keyring answers "not found", exactly like a lost key.
    t.platform.secureStorage->values.clear();

    AppDatabase& db = t.open();
    try {
        db.runSync([](Connection& c) { return c.userVersion(); });
        FAIL() << "the first statement must fail";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("introuvable")) << e.message().toStdString();
    }
    EXPECT_TRUE(t.platform.secureStorage->values.isEmpty()); // no new key that would orphan the file
    t.close();
    EXPECT_EQ(t.fileBytes(), before);
}

TEST(Encryption, WrongKeyFailsAtTheFirstStatementAndLeavesTheFile) {
    TestDatabase t;
    t.open().runSync([](Connection& c) { return c.userVersion(); });
    t.close();
    const QByteArray before = t.fileBytes();
    t.platform.secureStorage->values["sovaliko_db_key"] = QString(64, QLatin1Char('a'));

    AppDatabase& db = t.open();
    EXPECT_THROW(db.runSync([](Connection& c) { return c.userVersion(); }), DatabaseError);
    // Every later statement fails the same way; nothing was written.
    EXPECT_THROW(db.runSync([](Connection& c) { return c.userVersion(); }), DatabaseError);
    t.close();
    EXPECT_EQ(t.fileBytes(), before);
}

TEST(Encryption, UnavailableSecureStorageCreatesNothingAndCanBeRetried) {
    TestDatabase t;
    t.platform.secureStorage->unavailable = true;
    AppDatabase& db = t.open();
    EXPECT_THROW(db.runSync([](Connection& c) { return c.userVersion(); }), platform::PlatformError);
    EXPECT_FALSE(QFileInfo::exists(t.path));
    // Once the keyring answers, the next statement opens (and creates) the database.
    t.platform.secureStorage->unavailable = false;
    EXPECT_EQ(db.runSync([](Connection& c) { return c.userVersion(); }), 17);
}

TEST(Encryption, WhatACrashMidPullLeavesIsPutRightAtOpen) {
    TestDatabase t;
    t.open().runSync([](Connection& c) {
        c.execute("UPDATE sync_flags SET applying = 1 WHERE id = 1");
        // A first pull sets a table's uuid index aside while it writes.
        c.exec("DROP INDEX idx_orders_uuid");
    });
    t.close();
    AppDatabase& db = t.open();
    db.runSync([](Connection& c) {
        EXPECT_EQ(count(c, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = "
                           "'idx_orders_uuid' AND sql LIKE 'CREATE UNIQUE INDEX%'"),
                  1);
        EXPECT_EQ(count(c, "SELECT applying FROM sync_flags"), 0);
        c.execute("INSERT INTO expenses (label, amount_in_fcfa, category, method) VALUES ('Gaz', 100, 4, 0)");
        EXPECT_EQ(count(c, "SELECT count(*) FROM sync_outbox WHERE tbl = 'expenses'"), 1);
    });
}
