#pragma once

#include "db/LiveQuery.h"

#include <QDateTime>
#include <QHash>
#include <QPair>

#include <functional>
#include <memory>

namespace sovaliko::state {

// Watched lists keyed by a date range, shared while some screen holds them: asking twice for the
// same start and end gives the same query; once the last holder lets go the query is dropped and
// a later request builds a new one.
template <class T>
class RangeEntries {
public:
    using Query = db::LiveQuery<T>;
    using Make = std::function<std::unique_ptr<Query>(const QDateTime& start, const QDateTime& end)>;

    explicit RangeEntries(Make make) : _make(std::move(make)) {}

    std::shared_ptr<Query> get(const QDateTime& start, const QDateTime& end) {
        const QPair<qint64, qint64> key{start.toMSecsSinceEpoch(), end.toMSecsSinceEpoch()};
        if (auto held = _held.value(key).lock()) return held;
        for (auto it = _held.begin(); it != _held.end();)
            it = it->expired() ? _held.erase(it) : std::next(it);
        std::shared_ptr<Query> query = _make(start, end);
        _held.insert(key, query);
        return query;
    }
    // Ranges still held by some screen.
    int liveCount() const {
        int n = 0;
        for (const auto& weak : _held)
            n += weak.expired() ? 0 : 1;
        return n;
    }

private:
    Make _make;
    QHash<QPair<qint64, qint64>, std::weak_ptr<Query>> _held;
};

} // namespace sovaliko::state
