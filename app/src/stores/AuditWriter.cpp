/*
 * Inserts one audit_logs row on the caller's connection, inside the caller's transaction. The
 * author and the time come from the WriteStamp, and the connection's last insert id is returned.
 */
#include "stores/AuditWriter.h"

#include "db/Connection.h"

namespace sovaliko::stores {

qint64 AuditWriter::append(db::Connection& c, const WriteStamp& stamp, const QString& action,
                           const QString& summary, std::optional<qint64> amountInFcfa,
                           const QString& tableLabel) {
    c.execute(
        QStringLiteral("INSERT INTO audit_logs (action, summary, table_label, amount_in_fcfa, created_by, "
                       "created_by_name, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        action, summary, tableLabel, amountInFcfa, stamp.actor.id, stamp.actor.name, stamp.now);
    return c.lastInsertRowId();
}

} // namespace sovaliko::stores
