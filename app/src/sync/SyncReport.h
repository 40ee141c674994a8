#pragma once

#include <QString>

namespace sovaliko::sync {

// What one sync run moved: rows the cloud confirmed, pulled rows written here, and the distinct
// rows still waiting in the journal afterwards.
struct SyncReport {
    qint64 sent = 0;
    qint64 received = 0;
    qint64 pending = 0;

    QString text() const {
        return QStringLiteral("envoyées %1, reçues %2, en attente %3").arg(sent).arg(received).arg(pending);
    }
};

} // namespace sovaliko::sync
