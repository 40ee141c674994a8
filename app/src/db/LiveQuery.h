#pragma once

#include "db/AppDatabase.h"
#include "db/LiveQueryBase.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace sovaliko::db {

// A query function plus the tables it reads. Runs when created, re-runs after committed changes
// of those tables, and exposes loading / error / value. The last good value is kept while a
// re-run is pending or after a failed re-run (check error() first).
template <class T>
class LiveQuery : public LiveQueryBase {
public:
    using Query = std::function<T(Connection&)>;

    LiveQuery(AppDatabase& database, QStringList tables, Query query, QObject* parent = nullptr)
        : LiveQueryBase(database, std::move(tables), parent),
          _query(std::make_shared<Query>(std::move(query))) {
        refresh();
    }

    const std::optional<T>& value() const { return _value; }
    bool hasValue() const { return _value.has_value(); }

protected:
    void startRun() override {
        auto result = std::make_shared<std::optional<T>>();
        QPointer<LiveQuery> self(this);
        auto query = _query;
        // Results come back through a call queued on the database object (it outlives every
        // job); the query object is checked there, on the UI thread, and may be gone by then.
        AppDatabase* db = &database();
        auto back = [db, self](std::function<void(LiveQuery*)> f) {
            QMetaObject::invokeMethod(
                db,
                [self, f] {
                    if (self) f(self.data());
                },
                Qt::QueuedConnection);
        };
        database().post({[query, result](Connection& c) { result->emplace((*query)(c)); },
                         [back, result] {
                             back([result](LiveQuery* q) {
                                 q->_value = std::move(*result);
                                 q->finished(nullptr);
                             });
                         },
                         [back](std::exception_ptr e) { back([e](LiveQuery* q) { q->finished(e); }); }});
    }

private:
    std::shared_ptr<Query> _query;
    std::optional<T> _value;
};

} // namespace sovaliko::db
