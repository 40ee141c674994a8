// A new device: the file is created encrypted at version 17 with every table, trigger and index,
// and the seeded rows are journalled like any other insert.

#include "DbTestSupport.h"

#include "db/DatabaseSchema.h"
#include "db/SchemaTables.h"
#include "db/SyncSchema.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace sovaliko;
using namespace sovaliko::db;
using sovaliko::testing::count;
using sovaliko::testing::queryTexts;
using sovaliko::testing::TestDatabase;

// Opening a TestDatabase with no file must create an encrypted file, the whole schema, the
// connection settings and the seeded rows.
TEST(SchemaCreation, NewDeviceCreatesKeyEncryptedFileAndSchema17) {
    TestDatabase t;
    AppDatabase& db = t.open();
    // A trivial query succeeding shows the file can be read with the generated passphrase.
    EXPECT_EQ(db.runSync([](Connection& c) { return c.queryInt("SELECT 1").value_or(0); }), 1);

    // The passphrase must be exactly 64 lowercase hexadecimal characters.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(t.passphrase()).hasMatch());
    // An unencrypted SQLite file starts with this header text, so its absence shows the file
    // content is encrypted.
    EXPECT_FALSE(t.fileBytes().startsWith("SQLite format 3"));

    const auto tables = db.runSync([](Connection& c) {
        // sync_flags is excluded because it is not among the declared tables, and ordering by
        // rowid gives the order of creation.
        return queryTexts(c, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                             "AND name <> 'sync_flags' ORDER BY rowid");
    });
    QStringList declared;
    for (const TableDef& d : SchemaTables::all()) declared << d.name;
    EXPECT_EQ(tables, declared); // created in the declared order

    db.runSync([](Connection& c) {
        EXPECT_EQ(c.userVersion(), 17);
        // Columns in declared order.
        for (const TableDef& d : SchemaTables::all()) {
            QStringList names;
            Statement s = c.prepare("PRAGMA table_info(" + d.name + ")");
            while (s.step()) names << s.text(1);
            QStringList expected;
            for (const ColumnDef& col : d.columns) expected << col.name;
            EXPECT_EQ(names, expected) << d.name.toStdString();
        }
        // The trigger total across the whole file; the loop below also requires exactly three
        // triggers on each synchronised table.
        EXPECT_EQ(count(c, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'"), 27);
        for (const auto& [table, cloud] : syncedTables()) {
            // Each synchronised table needs its own idx_<table>_uuid index.
            EXPECT_EQ(count(c, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'idx_" + table +
                                   "_uuid'"),
                      1);
            EXPECT_EQ(count(c, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = '" +
                                   table + "'"),
                      3);
        }
        for (const QString& index : DatabaseSchema::queryIndexNames())
            EXPECT_EQ(count(c, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = '" + index + "'"),
                      1)
                << index.toStdString();
        // The applying flag starts lowered, so the triggers journal changes from the moment the
        // file is created.
        EXPECT_EQ(count(c, "SELECT applying FROM sync_flags WHERE id = 1"), 0);
        // Foreign keys are off, which the records tests rely on when they delete or insert rows
        // with dangling references.
        EXPECT_EQ(c.queryInt("PRAGMA foreign_keys"), 0);
        Statement mode = c.prepare("PRAGMA journal_mode");
        EXPECT_TRUE(mode.step());
        EXPECT_EQ(mode.text(0), "wal");
        EXPECT_EQ(c.queryInt("PRAGMA synchronous"), 2);  // FULL
        EXPECT_EQ(c.queryInt("PRAGMA temp_store"), 2);   // MEMORY
    });
}

// The seed has 11 categories and 8 restaurant tables, and both sets go through the journal
// triggers.
TEST(SchemaCreation, SeedsElevenCategoriesAndEightTablesAndJournalsThem) {
    TestDatabase t;
    AppDatabase& db = t.open();
    const auto categories = db.runSync([](Connection& c) {
        QList<Category> out;
        Statement s = c.prepare("SELECT " + columnsOf("categories") + " FROM categories ORDER BY id");
        while (s.step()) out << Category::read(s);
        return out;
    });
    // Each tuple is id, name, sort order and parent: ids 2 to 7 are children of 1 with sort 0 to
    // 5, and ids 8 to 11 are top-level with sort 1 to 4.
    const QList<std::tuple<qint64, QString, qint64, std::optional<qint64>>> expected{
        {1, "Boissons", 0, std::nullopt}, {2, "Bières", 0, 1},     {3, "Sucreries", 1, 1},
        {4, "Vins", 2, 1},                {5, "Liqueurs", 3, 1},   {6, "Eau", 4, 1},
        {7, "Autres", 5, 1},              {8, "Grillades", 1, std::nullopt},
        {9, "Accompagnements", 2, std::nullopt}, {10, "Sauces", 3, std::nullopt},
        {11, "Desserts", 4, std::nullopt}};
    ASSERT_EQ(categories.size(), expected.size());
    for (int i = 0; i < categories.size(); ++i) {
        const auto& [id, name, sort, parent] = expected[i];
        EXPECT_EQ(categories[i].id, id);
        EXPECT_EQ(categories[i].name, name);
        EXPECT_EQ(categories[i].sortOrder, sort);
        EXPECT_EQ(categories[i].parentId, parent);
        // Seeded rows get no uuid at creation time.
        EXPECT_FALSE(categories[i].uuid.has_value());
        EXPECT_TRUE(categories[i].createdAt.isValid());
    }

    db.runSync([](Connection& c) {
        const QStringList labels =
            queryTexts(c, "SELECT label || '/' || sort_order || '/' || capacity || '/' || is_occupied "
                          "FROM restaurant_tables ORDER BY id");
        EXPECT_EQ(labels, QStringList({"Table 1/0/0/0", "Table 2/1/0/0", "Table 3/2/0/0", "Table 4/3/0/0",
                                       "Table 5/4/0/0", "Terrasse 1/5/0/0", "Terrasse 2/6/0/0", "Comptoir/7/0/0"}));
        EXPECT_EQ(queryTexts(c, "SELECT tbl || ':' || row_id || ':' || op || ':' || ifnull(row_uuid, 'null') "
                                "FROM sync_outbox ORDER BY id")
                      .mid(0, 2),
                  QStringList({"categories:1:upsert:null", "categories:2:upsert:null"}));
        EXPECT_EQ(count(c, "SELECT count(*) FROM sync_outbox WHERE tbl = 'categories'"), 11);
        EXPECT_EQ(count(c, "SELECT count(*) FROM sync_outbox WHERE tbl = 'restaurant_tables'"), 8);
        // 11 categories plus 8 tables gives 19, so creating the file journals nothing else.
        EXPECT_EQ(count(c, "SELECT count(*) FROM sync_outbox"), 19);
    });
}

TEST(SchemaCreation, ReopeningKeepsDataAndDoesNotSeedAgain) {
    TestDatabase t;
    t.open().runSync([](Connection& c) { c.execute("INSERT INTO expenses (label, amount_in_fcfa, category, method) "
                                                   "VALUES ('Glace', 1500, 1, 0)"); });
    const QString key = t.passphrase();
    // Closing and then opening the same path exercises the existing-file path instead of creation.
    t.close();
    AppDatabase& db = t.open();
    db.runSync([](Connection& c) {
        // Still 11 categories after reopening means seeding did not run a second time.
        EXPECT_EQ(count(c, "SELECT count(*) FROM categories"), 11);
        EXPECT_EQ(count(c, "SELECT count(*) FROM expenses"), 1);
    });
    EXPECT_EQ(t.passphrase(), key); // never rotated
}
