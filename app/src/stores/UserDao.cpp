/*
 * Keeps the local app_users table as a copy of the staff records held in the cloud.
 * upsertFromRemote writes one person, matched by remote id, and deleteAllExcept removes everyone
 * who is not in the latest set. The reads are static bodies with asynchronous wrappers that run on
 * the database worker. The live list shows only users that have a remote id, sorted by role and
 * then by name.
 */
#include "stores/UserDao.h"

#include "db/DatabaseError.h"
#include "db/Records.h"

#include <algorithm>

namespace sovaliko::stores {

using db::AppUser;
using db::Connection;

namespace {

QString selectUsers(const QString& rest) {
    return QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("app_users")) +
           QStringLiteral(" FROM app_users ") + rest;
}

} // namespace

UserDao::Users UserDao::all(Connection& c) {
    // An empty clause selects every user, with no ORDER BY, so the rows come in no set order.
    db::Statement s = c.prepare(selectUsers(QString()));
    return readRows<AppUser>(s);
}

std::optional<AppUser> UserDao::getById(Connection& c, qint64 userId) {
    db::Statement s = c.prepare(selectUsers(QStringLiteral("WHERE id = ?")));
    s.bindAll(userId);
    if (!s.step()) return std::nullopt;
    return AppUser::read(s);
}

UserDao::Users UserDao::listed(Connection& c) {
    db::Statement s =
        c.prepare(selectUsers(QStringLiteral("WHERE remote_id IS NOT NULL ORDER BY role ASC, name ASC")));
    return readRows<AppUser>(s);
}

qint64 UserDao::activeManagerCount(Connection& c) {
    // value_or(0) turns an empty result into zero managers.
    return c
        .queryInt(QStringLiteral("SELECT count(*) FROM app_users WHERE is_active = 1 AND role = ?"),
                  db::UserRole::manager)
        .value_or(0);
}

void UserDao::upsertFromRemote(Connection& c, const QString& remoteId, const QString& name,
                               const std::optional<QString>& login, db::UserRole role, bool isActive) {
    // Collects every row with this remote id. More than one row raises DatabaseError before
    // anything is written.
    db::Statement s = c.prepare(QStringLiteral("SELECT id FROM app_users WHERE remote_id = ?"));
    s.bindAll(remoteId);
    QList<qint64> ids;
    while (s.step())
        ids << s.int64(0);
    if (ids.size() > 1)
        throw db::DatabaseError(
            QStringLiteral("Plusieurs membres du personnel portent le même identifiant distant : %1")
                .arg(remoteId));

    db::AppUserRecord r;
    r.name = name;
    r.role = role;
    r.isActive = isActive;
    r.login = login;
    r.remoteId = std::optional<QString>(remoteId);
    // PINs are checked by the cloud only: the device keeps neither hash nor salt.
    r.pinHash = QString();
    r.pinSalt = QString();
    // With no match a new row is inserted; with exactly one match that row is updated in place and
    // keeps its local id.
    if (ids.isEmpty())
        db::insertRecord(c, r);
    else
        db::updateRecord(c, ids.first(), r);
}

void UserDao::deleteAllExcept(Connection& c, const QSet<QString>& remoteIds) {
    // An empty set deletes every user, including those with no remote id, rather than building an
    // IN list with no values.
    if (remoteIds.isEmpty()) {
        c.execute(QStringLiteral("DELETE FROM app_users"));
        return;
    }
    // One placeholder per id; the ids themselves are bound, never written into the statement.
    QStringList marks;
    marks.fill(QStringLiteral("?"), remoteIds.size());
    db::Statement s =
        c.prepare(QStringLiteral("DELETE FROM app_users WHERE remote_id IS NULL OR remote_id NOT IN (") +
                  marks.join(QStringLiteral(", ")) + QStringLiteral(")"));
    // Sorting gives the bound values a fixed order. Placeholders are numbered from 1, hence i + 1.
    QStringList sorted(remoteIds.begin(), remoteIds.end());
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < sorted.size(); ++i)
        s.bind(i + 1, sorted[i]);
    s.run();
}

std::unique_ptr<db::LiveQuery<UserDao::Users>> UserDao::watchAll(QObject* parent) const {
    return watch<Users>({QStringLiteral("app_users")}, &UserDao::listed, parent);
}

QCoro::Task<UserDao::Users> UserDao::getAll() {
    // Reads every user, including those without a remote id that the live list leaves out.
    return database().run([](Connection& c) { return all(c); });
}

QCoro::Task<std::optional<AppUser>> UserDao::getById(qint64 userId) {
    return database().run([userId](Connection& c) { return getById(c, userId); });
}

QCoro::Task<qint64> UserDao::activeManagerCount() {
    return database().run([](Connection& c) { return activeManagerCount(c); });
}

QCoro::Task<void> UserDao::upsertFromRemote(QString remoteId, QString name, std::optional<QString> login,
                                            db::UserRole role, bool isActive) {
    return database().run([remoteId, name, login, role, isActive](Connection& c) {
        upsertFromRemote(c, remoteId, name, login, role, isActive);
    });
}

QCoro::Task<void> UserDao::deleteAllExcept(QSet<QString> remoteIds) {
    return database().run([remoteIds](Connection& c) { deleteAllExcept(c, remoteIds); });
}

} // namespace sovaliko::stores
