#pragma once

#include "stores/Store.h"

#include <QSet>

namespace sovaliko::stores {

// The local copy of the workspace's staff. The cloud is the master: rows arrive only through
// upsertFromRemote and are pruned with deleteAllExcept.
class UserDao : public Store {
public:
    using Store::Store;

    using Users = QList<db::AppUser>;

    QCoro::Task<Users> getAll();
    QCoro::Task<std::optional<db::AppUser>> getById(qint64 userId);
    // Rows with a cloud id, managers first, then by name.
    std::unique_ptr<db::LiveQuery<Users>> watchAll(QObject* parent = nullptr) const;
    QCoro::Task<qint64> activeManagerCount();
    QCoro::Task<void> upsertFromRemote(QString remoteId, QString name, std::optional<QString> login,
                                       db::UserRole role, bool isActive);
    QCoro::Task<void> deleteAllExcept(QSet<QString> remoteIds);

    static Users all(db::Connection& c);
    static std::optional<db::AppUser> getById(db::Connection& c, qint64 userId);
    static Users listed(db::Connection& c);
    static qint64 activeManagerCount(db::Connection& c);
    static void upsertFromRemote(db::Connection& c, const QString& remoteId, const QString& name,
                                 const std::optional<QString>& login, db::UserRole role, bool isActive);
    static void deleteAllExcept(db::Connection& c, const QSet<QString>& remoteIds);
};

} // namespace sovaliko::stores
