#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <optional>

namespace sovaliko::db {

// The person acting on this device: the signed-in staff member's cloud id and name, with which
// new orders, payments, expenses and audit entries are stamped. One object, owned with the
// database by the service graph and shared by reference. Readable from the database worker
// (a store's transaction stamps rows there), hence the lock.
class CurrentActor {
public:
    struct Stamp {
        std::optional<QString> id;
        std::optional<QString> name;
        bool operator==(const Stamp&) const = default;
    };

    void set(std::optional<QString> id, std::optional<QString> name) {
        QMutexLocker lock(&_mutex);
        _stamp = Stamp{std::move(id), std::move(name)};
    }
    void clear() { set(std::nullopt, std::nullopt); }
    Stamp stamp() const {
        QMutexLocker lock(&_mutex);
        return _stamp;
    }
    std::optional<QString> id() const { return stamp().id; }
    std::optional<QString> name() const { return stamp().name; }

private:
    mutable QMutex _mutex;
    Stamp _stamp;
};

} // namespace sovaliko::db
