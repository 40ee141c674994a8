#pragma once

#include "sync/SyncRemote.h"

namespace sovaliko::cloud {
class BackendClient;
}

namespace sovaliko::sync {

// The cloud tables reached through the device's backend client (and its session).
class BackendSyncRemote : public SyncRemote {
public:
    explicit BackendSyncRemote(cloud::BackendClient& client) : _client(client) {}

    QCoro::Task<QJsonArray> changes(QString cloudTable, QString workspaceId, QDateTime since, qint64 offset,
                                    int limit) override;
    QCoro::Task<void> upsert(QString cloudTable, QJsonArray rows) override;
    QCoro::Task<void> markDeleted(QString cloudTable, QStringList ids) override;

private:
    cloud::BackendClient& _client;
};

} // namespace sovaliko::sync
