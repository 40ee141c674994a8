/*
 * Serves the sync engine's three cloud calls through the backend client. It fetches pages of a
 * workspace's rows changed since a given time, upserts rows the engine has built, and records
 * deletions as a deleted flag, so the rows stay in the cloud for other devices to pull.
 */
#include "sync/BackendSyncRemote.h"

#include "cloud/BackendClient.h"
#include "sync/SyncTime.h"

#include <QJsonObject>

namespace sovaliko::sync {

// gte includes rows stamped exactly at `since`. Ordering by updated_at with id as a tie-break
// gives a total order, so consecutive offsets neither skip nor repeat rows that share a timestamp.
QCoro::Task<QJsonArray> BackendSyncRemote::changes(QString cloudTable, QString workspaceId, QDateTime since,
                                                   qint64 offset, int limit) {
    cloud::TableQuery query(cloudTable);
    query.select()
        .eq(QStringLiteral("workspace_id"), workspaceId)
        .gte(QStringLiteral("updated_at"), SyncTime::toCloud(since.toMSecsSinceEpoch()))
        .order(QStringLiteral("updated_at"), false)
        .order(QStringLiteral("id"), false, true)
        .offset(offset)
        .limit(limit);
    co_return co_await _client.select(std::move(query));
}

QCoro::Task<void> BackendSyncRemote::upsert(QString cloudTable, QJsonArray rows) {
    co_await _client.upsert(std::move(cloudTable), std::move(rows));
}

QCoro::Task<void> BackendSyncRemote::markDeleted(QString cloudTable, QStringList ids) {
    cloud::TableQuery filter(cloudTable);
    filter.in(QStringLiteral("id"), ids);
    QJsonObject values;
    values.insert(QStringLiteral("deleted"), true);
    co_await _client.update(std::move(filter), values);
}

} // namespace sovaliko::sync
