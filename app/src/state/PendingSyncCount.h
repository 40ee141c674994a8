#pragma once

#include "db/LiveQuery.h"

#include <memory>

namespace sovaliko::state {

// The number of distinct rows waiting in the sync journal, re-counted whenever it changes.
class PendingSyncCount {
public:
    static qint64 count(db::Connection& c);
    static std::unique_ptr<db::LiveQuery<qint64>> watch(db::AppDatabase& database, QObject* parent = nullptr);
};

} // namespace sovaliko::state
