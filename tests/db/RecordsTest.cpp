// Insert and update records: refused before any SQL when they break a rule, defaults applied by
// the database, values read back as written.

#include "DbTestSupport.h"

#include "db/DatabaseError.h"
#include "db/Records.h"
#include "db/Rows.h"
#include "db/ValidationError.h"

#include <gtest/gtest.h>

using namespace sovaliko;
using namespace sovaliko::db;
using sovaliko::testing::count;
using sovaliko::testing::TestDatabase;

namespace {

class Records : public ::testing::Test {
protected:
    TestDatabase t;
    AppDatabase* db = nullptr;
    void SetUp() override { db = &t.open(); }

    template <class Row> Row readOne(const QString& table, qint64 id) {
        return db->runSync([table, id](Connection& c) {
            Statement s = c.prepare("SELECT " + columnsOf(table) + " FROM " + table + " WHERE id = ?");
            s.bind(1, id);
            if (!s.step()) throw DatabaseError("absent");
            return Row::read(s);
        });
    }
};

} // namespace

// Lengths 0 and 51 are refused and 1 and 50 accepted, so a table label must be 1 to 50 characters
// long.
TEST_F(Records, LengthBoundsAreCheckedBeforeAnySql) {
    struct Case {
        qsizetype length;
        bool accepted;
    };
    for (const Case& k : {Case{0, false}, Case{1, true}, Case{50, true}, Case{51, false}}) {
        OrderRecord r;
        r.tableLabel = QString(k.length, QLatin1Char('x'));
        r.status = OrderStatus::served;
        if (k.accepted) {
            // insertRecord returns the new row's id, so a positive value means the row was
            // written.
            EXPECT_GT(db->runSync([r](Connection& c) { return insertRecord(c, r); }), 0) << k.length;
        } else {
            try {
                db->runSync([r](Connection& c) { return insertRecord(c, r); });
                // Reaching this line means no ValidationError was thrown for a length that should
                // have been refused.
                ADD_FAILURE() << "accepted a label of " << k.length;
            } catch (const ValidationError& e) {
                EXPECT_EQ(e.column(), "table_label");
                // The message has to name both the column and the 50-character limit, not only
                // carry the column in the exception.
                EXPECT_TRUE(e.message().contains("table_label") && e.message().contains("50")) << e.message().toStdString();
            }
        }
    }
    // An update is checked the same way; nothing was written by the refused records.
    OrderRecord tooLong;
    tooLong.tableLabel = QString(51, QLatin1Char('y'));
    // Row 1 exists from the accepted inserts, so this throw comes from validation and not from a
    // missing row.
    EXPECT_THROW(db->runSync([tooLong](Connection& c) { return updateRecord(c, 1, tooLong); }), ValidationError);
    // Two rows means only lengths 1 and 50 were stored: the refused inserts and the refused update
    // left nothing behind.
    EXPECT_EQ(db->runSync([](Connection& c) { return count(c, "SELECT count(*) FROM orders"); }), 2);
    // Each accepted insert produced exactly one journal entry, and the refused ones produced none.
    EXPECT_EQ(db->runSync([](Connection& c) { return count(c, "SELECT count(*) FROM sync_outbox WHERE tbl = 'orders'"); }),
              2);
}

TEST_F(Records, MissingRequiredColumnIsNamed) {
    ProductRecord r;
    r.name = "Bière";
    // categoryId is left unset, so validation must name category_id in products as the missing
    // required column.
    r.priceInFcfa = 1000; // no category
    try {
        db->runSync([r](Connection& c) { return insertRecord(c, r); });
        FAIL();
    } catch (const ValidationError& e) {
        EXPECT_EQ(e.column(), "category_id");
        EXPECT_EQ(e.table(), "products");
    }
}

TEST_F(Records, ProductDefaultsAndKitFields) {
    ProductRecord r;
    r.name = "Bière";
    r.priceInFcfa = 1000;
    r.categoryId = 2;
    const qint64 id = db->runSync([r](Connection& c) { return insertRecord(c, r); });
    // None of these fields was set on the record, so every value checked below comes from the
    // table's column defaults.
    Product p = readOne<Product>("products", id);
    EXPECT_EQ(p.stockQuantity, 0);
    EXPECT_EQ(p.minStock, 5);
    EXPECT_TRUE(p.isAvailable);
    EXPECT_EQ(p.description, "");
    EXPECT_EQ(p.purchasePriceInFcfa, 0);
    // The kit columns default to NULL, which reads back as an empty optional and leaves hasKit()
    // false.
    EXPECT_FALSE(p.kitSize.has_value());
    EXPECT_FALSE(p.kitPriceInFcfa.has_value());
    EXPECT_FALSE(p.hasKit());
    // createdAt is filled by the database at insert time, so it must fall within five seconds of
    // now.
    EXPECT_LE(qAbs(p.createdAt.secsTo(QDateTime::currentDateTime())), 5);

    // An update writes only the present columns; "present none" clears a nullable column.
    ProductRecord kit;
    kit.kitSize = std::optional<qint64>(6);
    kit.kitPriceInFcfa = std::optional<qint64>(5500);
    // The record sets only the two kit fields, so name and price are not written and keep their
    // values.
    db->runSync([id, kit](Connection& c) { return updateRecord(c, id, kit); });
    p = readOne<Product>("products", id);
    EXPECT_TRUE(p.hasKit());
    EXPECT_EQ(p.name, "Bière");
    ProductRecord noKit;
    // The optional is present but empty, so kit_price_in_fcfa is set to NULL, while kitSize is
    // absent and stays 6.
    noKit.kitPriceInFcfa = std::optional<qint64>();
    db->runSync([id, noKit](Connection& c) { return updateRecord(c, id, noKit); });
    p = readOne<Product>("products", id);
    EXPECT_EQ(p.kitSize, 6);
    EXPECT_FALSE(p.kitPriceInFcfa.has_value());
}

TEST_F(Records, EnumsAreStoredByPositionAndDatesInWholeSeconds) {
    // The 900 ms part is expected to be dropped: 10:15:42.900 is stored and read back as 10:15:42.
    const QDateTime when(QDate(2026, 3, 14), QTime(10, 15, 42, 900));
    OrderRecord r;
    r.tableLabel = "Table 2";
    r.status = OrderStatus::credit;
    r.createdAt = when;
    r.createdBy = std::optional<QString>("u-1");
    const qint64 id = db->runSync([r](Connection& c) { return insertRecord(c, r); });
    // The raw column holds 3 for OrderStatus::credit, its position in the enum, not its name.
    EXPECT_EQ(db->runSync([id](Connection& c) { return c.queryInt("SELECT status FROM orders WHERE id = ?", id); }), 3);
    const Order o = readOne<Order>("orders", id);
    EXPECT_EQ(o.status, OrderStatus::credit);
    EXPECT_EQ(o.createdAt, QDateTime(QDate(2026, 3, 14), QTime(10, 15, 42)));
    EXPECT_EQ(o.createdAt.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(o.createdBy, "u-1");
    EXPECT_FALSE(o.createdByName.has_value());
    EXPECT_EQ(enumName(PaymentMethod::mobileMoney), "mobileMoney");
    EXPECT_EQ(enumFromName<ExpenseCategory>("utilities"), ExpenseCategory::utilities);
    // Index 2 does not map to any UserRole, so the conversion throws DatabaseError instead of
    // producing a value.
    EXPECT_THROW(enumFromIndex<UserRole>(2), DatabaseError);
}

TEST_F(Records, DatabaseConstraintsStillApplyAndForeignKeysAreNotEnforced) {
    db->runSync([](Connection& c) {
        // Raw SQL skips the record validator, yet is_occupied = 2 is still rejected by the table
        // itself.
        EXPECT_THROW(c.execute("INSERT INTO restaurant_tables (label, is_occupied) VALUES ('T', 2)"), DatabaseError);
        ProductRecord nullName;
        nullName.name = "x";
        nullName.priceInFcfa = 1;
        nullName.categoryId = 1;
        // The uuid is explicitly present as NULL, and the insert succeeds.
        nullName.uuid = std::optional<QString>();
        insertRecord(c, nullName);
        // Deleting a category that products still reference is allowed.
        EXPECT_EQ(c.execute("DELETE FROM categories WHERE id = 1"), 1);
        CategoryRecord orphan;
        orphan.name = "Sous";
        orphan.parentId = std::optional<qint64>(999);
        // Parent 999 does not exist, and the insert is still accepted because foreign keys are
        // off.
        EXPECT_GT(insertRecord(c, orphan), 0);
    });
}

TEST_F(Records, EveryRowTypeReadsBackWhatWasInserted) {
    db->runSync([](Connection& c) {
        // The record is built positionally, so the argument order must follow the field order of
        // AppUserRecord.
        AppUserRecord u{std::nullopt, "Awa", UserRole::manager, "hash", "salt", std::nullopt, std::nullopt,
                        std::optional<QString>("r-1"), std::optional<QString>("awa")};
        const AppUser user = [&] {
            const qint64 id = insertRecord(c, u);
            Statement s = c.prepare("SELECT " + columnsOf("app_users") + " FROM app_users WHERE id = ?");
            s.bind(1, id);
            // The step result is not checked; this relies on the insert having just returned this
            // id.
            s.step();
            return AppUser::read(s);
        }();
        EXPECT_EQ(user.role, UserRole::manager);
        EXPECT_TRUE(user.isActive);
        EXPECT_EQ(user.login, "awa");

        ExpenseRecord e;
        e.label = "Loyer";
        e.amountInFcfa = 50000;
        e.category = ExpenseCategory::rent;
        e.method = PaymentMethod::wave;
        const qint64 eid = insertRecord(c, e);
        // columnsOf is given the alias "x" so the column list matches the aliased FROM clause.
        Statement s = c.prepare("SELECT " + columnsOf("expenses", "x") + " FROM expenses x WHERE x.id = ?");
        s.bind(1, eid);
        ASSERT_TRUE(s.step());
        const Expense expense = Expense::read(s);
        EXPECT_EQ(expense.category, ExpenseCategory::rent);
        EXPECT_EQ(expense.method, PaymentMethod::wave);
        EXPECT_EQ(expense.note, "");

        SyncCursorRecord cursor{"orders", QDateTime::fromSecsSinceEpoch(100)};
        // Both calls use the same tbl key, so the second replaces the first row instead of adding
        // a new one.
        insertOrReplaceRecord(c, cursor);
        cursor.at = QDateTime::fromSecsSinceEpoch(200);
        insertOrReplaceRecord(c, cursor);
        Statement cs = c.prepare("SELECT " + columnsOf("sync_cursors") + " FROM sync_cursors");
        ASSERT_TRUE(cs.step());
        EXPECT_EQ(SyncCursor::read(cs), (SyncCursor{"orders", QDateTime::fromSecsSinceEpoch(200)}));
        // A second step finds nothing, which confirms the replace left exactly one cursor row.
        EXPECT_FALSE(cs.step());
    });
}
