#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QString>
#include <QStringList>

namespace sovaliko::sync {

// The cloud side of a sync run: the workspace's changed rows page by page, insert-or-merge of
// rows and the soft delete. Abstract so that the engine can be driven without a network.
class SyncRemote {
public:
    virtual ~SyncRemote() = default;

    // Rows of `cloudTable` in the workspace whose updated_at is at or after `since`, newest first
    // (then id descending), skipping `offset` rows, at most `limit`.
    virtual QCoro::Task<QJsonArray> changes(QString cloudTable, QString workspaceId, QDateTime since,
                                            qint64 offset, int limit) = 0;
    // Insert-or-merge keyed on `id`: existing rows take the columns present in each row.
    virtual QCoro::Task<void> upsert(QString cloudTable, QJsonArray rows) = 0;
    // Sets `deleted` on the rows whose id is listed; the rows themselves stay in the cloud.
    virtual QCoro::Task<void> markDeleted(QString cloudTable, QStringList ids) = 0;
};

} // namespace sovaliko::sync
