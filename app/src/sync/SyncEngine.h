#pragma once

#include "sync/SyncReport.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

namespace sovaliko::db {
class AppDatabase;
}

namespace sovaliko::sync {

class SyncRemote;

// One run makes the local database and the cloud workspace converge: every row gets its
// workspace-wide uuid, the journalled local changes are pushed, the other devices' changes are
// pulled page by page with the journal silenced. Created for one run and dropped.
class SyncEngine {
public:
    static constexpr int kPushBatch = 200;
    static constexpr int kPullPage = 500;
    static constexpr qint64 kOverlapMs = 5 * 60 * 1000;

    SyncEngine(db::AppDatabase& database, SyncRemote& remote, QString workspaceId);

    QCoro::Task<SyncReport> run();

    // Identity shared by every device of a workspace for rows that they all create alike (the
    // default categories and tables): a version-5 style UUID from the workspace, table and key.
    static QString stableUuid(const QString& workspaceId, const QString& table, const QString& key);
    static QString randomUuid();

private:
    QCoro::Task<qint64> _push();
    QCoro::Task<qint64> _pull();

    db::AppDatabase& _database;
    SyncRemote& _remote;
    QString _workspaceId;
};

} // namespace sovaliko::sync
