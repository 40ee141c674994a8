#pragma once

#include "core/Clock.h"
#include "db/AppDatabase.h"
#include "db/LiveQuery.h"
#include "db/Transaction.h"
#include "stores/WriteStamp.h"

#include <QList>

#include <functional>
#include <memory>
#include <type_traits>

namespace sovaliko::stores {

// What every store holds: the shared database and the clock it takes "now" from. Nothing else:
// stores keep no state of their own.
class Store {
public:
    Store(db::AppDatabase& database, const core::Clock& clock) : _db(database), _clock(clock) {}

    db::AppDatabase& database() const { return _db; }
    const core::Clock& clock() const { return _clock; }
    // The moment and the person for a write starting now.
    WriteStamp stamp() const { return WriteStamp{_clock.now(), _db.currentActor().stamp()}; }

protected:
    // Runs body(Connection&) on the worker inside one transaction, committed when it returns.
    template <class F>
    auto transact(F body) const {
        return _db.run([body = std::move(body)](db::Connection& c) mutable {
            db::Transaction t(c);
            if constexpr (std::is_void_v<std::invoke_result_t<F&, db::Connection&>>) {
                body(c);
                t.commit();
            } else {
                auto result = body(c);
                t.commit();
                return result;
            }
        });
    }

    template <class T>
    std::unique_ptr<db::LiveQuery<T>> watch(QStringList tables, std::function<T(db::Connection&)> query,
                                            QObject* parent) const {
        return std::make_unique<db::LiveQuery<T>>(_db, std::move(tables), std::move(query), parent);
    }

private:
    db::AppDatabase& _db;
    const core::Clock& _clock;
};

// Every row of a statement whose columns are those of Row, in declared order.
template <class Row>
QList<Row> readRows(db::Statement& s) {
    QList<Row> out;
    while (s.step())
        out << Row::read(s);
    return out;
}

} // namespace sovaliko::stores
