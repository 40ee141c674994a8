#pragma once

#include "stores/WriteStamp.h"

#include <QString>

#include <optional>

namespace sovaliko::db {
class Connection;
}

namespace sovaliko::stores {

// Appends one audit entry inside the caller's transaction. Unlike the database's own writer it
// takes the moment from the operation's stamp, so that entries follow the stores' clock (a
// generated history has its corrections on the right day).
class AuditWriter {
public:
    static qint64 append(db::Connection& c, const WriteStamp& stamp, const QString& action,
                         const QString& summary, std::optional<qint64> amountInFcfa,
                         const QString& tableLabel);
};

} // namespace sovaliko::stores
