#pragma once

#include "db/DatabaseError.h"

namespace sovaliko::stores {

// A row that must exist (an order being paid, a product being sold) is missing. Raised inside
// the operation's transaction, which is then undone.
class NotFoundError : public db::DatabaseError {
public:
    NotFoundError(const QString& what, qint64 id)
        : db::DatabaseError(QStringLiteral("%1 introuvable (n° %2).").arg(what).arg(id)) {}
};

} // namespace sovaliko::stores
