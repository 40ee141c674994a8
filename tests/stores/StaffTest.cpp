/*
 * Tests of staff data and sessions. They cover the PIN hash format and salt generator, and how
 * users copied from a remote source are upserted by remote id, pruned, listed and counted. They
 * also cover how the current-user notifier drives the database's actor and the saved session
 * preference, and how expenses are stamped with the actor and summed. One user row is inserted
 * directly in SQL with no remote id, to check how the counts and lists treat it.
 */
#include "StoreFixture.h"

#include "state/CurrentUserNotifier.h"
#include "state/SessionRestore.h"
#include "stores/PinHash.h"

#include <QCryptographicHash>
#include <QRegularExpression>

using namespace sovaliko;
using namespace sovaliko::testing;

TEST(PinHash, IsTheSha256OfSaltColonPin) {
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayLiteral("sel:1234"), QCryptographicHash::Sha256).toHex());
    // The hash is the hex SHA-256 of salt, a colon and the PIN; swapping the two arguments must
    // give a different digest.
    EXPECT_EQ(stores::hashPin(QStringLiteral("1234"), QStringLiteral("sel")), expected);
    EXPECT_NE(stores::hashPin(QStringLiteral("sel"), QStringLiteral("1234")), expected);
    const QString a = stores::newPinSalt(), b = stores::newPinSalt();
    EXPECT_NE(a, b);
    for (const QString& s : {a, b}) {
        // Each salt is 24 characters, 22 URL-safe base64 characters followed by "==", the base64
        // length of 16 bytes; two calls must differ.
        EXPECT_EQ(s.size(), 24);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{22}==$")).match(s).hasMatch())
            << s.toStdString();
    }
}

namespace {
class StaffTest : public StoreFixture {};
} // namespace

TEST_F(StaffTest, UpsertPruneListAndCount) {
    await(users.upsertFromRemote(QStringLiteral("r-1"), QStringLiteral("Zoé"), QStringLiteral("zoe"),
                                 db::UserRole::cashier, true));
    const db::AppUser first = await(users.getAll()).first();
    // After the first upsert, the stored pinHash is empty.
    EXPECT_EQ(first.pinHash, QString());
    // Upserting the same remote id again updates the name in place, keeping the row id and
    // creation time.
    await(users.upsertFromRemote(QStringLiteral("r-1"), QStringLiteral("Zoé K."), std::nullopt,
                                 db::UserRole::cashier, true));
    const db::AppUser again = *await(users.getById(first.id));
    EXPECT_EQ(again.name, QStringLiteral("Zoé K."));
    EXPECT_EQ(again.createdAt, first.createdAt);
    await(users.upsertFromRemote(QStringLiteral("r-2"), QStringLiteral("Ali"), std::nullopt,
                                 db::UserRole::manager, true));
    await(users.upsertFromRemote(QStringLiteral("r-3"), QStringLiteral("Bintou"), std::nullopt,
                                 db::UserRole::manager, false));
    sync([](db::Connection& c) {
        c.execute(QStringLiteral(
            "INSERT INTO app_users (name, role, pin_hash, pin_salt) VALUES ('Local', 0, '', '')"));
    });
    EXPECT_EQ(await(users.activeManagerCount()), 2); // Ali and the local row; Bintou is inactive
    // The watched list holds both active and inactive remote users in name order, while the row
    // inserted directly in SQL is not listed.
    auto listed = users.watchAll();
    QStringList names;
    for (const auto& u : current(listed))
        names << u.name;
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Ali"), QStringLiteral("Bintou"), QStringLiteral("Zoé K.")}));

    // Pruning keeps only the listed remote ids, and an empty list leaves getAll empty.
    await(users.deleteAllExcept({QStringLiteral("r-1"), QStringLiteral("r-3")}));
    names.clear();
    for (const auto& u : await(users.getAll()))
        names << u.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("Zoé K."), QStringLiteral("Bintou")}));
    await(users.deleteAllExcept({}));
    EXPECT_TRUE(await(users.getAll()).isEmpty());
}

TEST_F(StaffTest, CurrentUserSetsTheActorAndIsRestoredOnlyWhenActive) {
    await(users.upsertFromRemote(QStringLiteral("r-9"), QStringLiteral("Moussa"), std::nullopt,
                                 db::UserRole::manager, true));
    const db::AppUser moussa = await(users.getAll()).first();
    MemoryPreferences prefs;
    {
        // The notifier starts with no user, so the actor stays unset until login. Login sets the
        // actor and saves the user's id under session_user_id.
        state::CurrentUserNotifier notifier(db.currentActor(), prefs, std::nullopt);
        EXPECT_EQ(db.currentActor().id(), std::nullopt);
        notifier.login(moussa);
        EXPECT_EQ(db.currentActor().name(), QStringLiteral("Moussa"));
        EXPECT_EQ(prefs.getInt(QStringLiteral("session_user_id")), moussa.id);
        // New orders carry the actor.
        const qint64 p = addProduct(QStringLiteral("Coca"), 500, 10);
        EXPECT_EQ(order(sell(p, 1)).createdBy, QStringLiteral("r-9"));
        db::AppUser renamed = moussa;
        renamed.name = QStringLiteral("Moussa T.");
        // refresh updates the notifier's copy of the user but not the actor's name, and a user
        // with a different id is ignored.
        notifier.refresh(renamed);
        EXPECT_EQ(notifier.user()->name, QStringLiteral("Moussa T."));
        EXPECT_EQ(db.currentActor().name(), QStringLiteral("Moussa")); // refresh leaves the actor
        db::AppUser stranger = moussa;
        stranger.id = 999;
        notifier.refresh(stranger);
        EXPECT_EQ(notifier.user()->id, moussa.id);
    }
    // The saved id restores the active user.
    EXPECT_EQ(await(state::restoreSessionUser(users, prefs))->id, moussa.id);
    {
        state::CurrentUserNotifier restored(db.currentActor(), prefs, moussa);
        EXPECT_EQ(db.currentActor().id(), QStringLiteral("r-9"));
        // logout clears the actor and removes the saved preference.
        restored.logout();
        EXPECT_EQ(db.currentActor().id(), std::nullopt);
        EXPECT_FALSE(prefs.contains(QStringLiteral("session_user_id")));
    }
    // An inactive user, or a stale id, gives no one; the preference stays.
    prefs.setInt(QStringLiteral("session_user_id"), moussa.id);
    await(users.upsertFromRemote(QStringLiteral("r-9"), QStringLiteral("Moussa"), std::nullopt,
                                 db::UserRole::manager, false));
    // Deactivating the user makes the restore return no one, an unknown id such as 4242 does the
    // same, and neither case removes the saved id.
    EXPECT_EQ(await(state::restoreSessionUser(users, prefs)), std::nullopt);
    prefs.setInt(QStringLiteral("session_user_id"), 4242);
    EXPECT_EQ(await(state::restoreSessionUser(users, prefs)), std::nullopt);
    EXPECT_TRUE(prefs.contains(QStringLiteral("session_user_id")));
}

TEST_F(StaffTest, ExpenseTotalsAndActorStamp) {
    db.currentActor().set(QStringLiteral("r-1"), QStringLiteral("Awa"));
    using C = db::ExpenseCategory;
    const QDateTime t = clock.now();
    // Three expenses fall today: 5 000 of drinks in cash a minute ago, 5 000 of rent by mobile
    // money now, and 2 000 of drinks in cash two minutes ago.
    await(expenses.addExpense(
        {5000, C::drinks, QStringLiteral("Casiers"), db::PaymentMethod::cash, {}, t.addSecs(-60)}));
    await(
        expenses.addExpense({5000, C::rent, QStringLiteral("Loyer"), db::PaymentMethod::mobileMoney, {}, t}));
    await(expenses.addExpense(
        {2000, C::drinks, QStringLiteral("Glace"), db::PaymentMethod::cash, {}, t.addSecs(-120)}));
    auto q = expenses.watchBetween(clock.today(), clock.today().addDays(1));
    const auto list = current(q);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].label, QStringLiteral("Loyer")); // newest first
    EXPECT_EQ(list[0].createdByName, QStringLiteral("Awa"));
    // The full total is 12 000 and the cash total is 5 000 + 2 000 = 7 000. Per category, drinks
    // at 7 000 come before rent at 5 000, larger sum first.
    EXPECT_EQ(stores::ExpenseDao::total(list), 12000);
    EXPECT_EQ(stores::ExpenseDao::cashTotal(list), 7000);
    EXPECT_EQ(stores::ExpenseDao::byCategory(list),
              (QList<stores::ExpenseDao::CategoryTotal>{{C::drinks, 7000}, {C::rent, 5000}}));
    // Equal sums keep the order of first occurrence: rent (listed first) before drinks.
    const auto tie = stores::ExpenseDao::byCategory(list.mid(0, 2));
    EXPECT_EQ(tie, (QList<stores::ExpenseDao::CategoryTotal>{{C::rent, 5000}, {C::drinks, 5000}}));
    // A label of 201 characters is refused with a validation error.
    EXPECT_THROW(await(expenses.addExpense(
                     {1, C::other, QString(201, QLatin1Char('x')), db::PaymentMethod::cash, {}, t})),
                 db::ValidationError);
}
