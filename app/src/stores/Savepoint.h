#pragma once

namespace sovaliko::db {
class Connection;
}

namespace sovaliko::stores {

// Makes one store operation all-or-nothing whether it runs alone (the savepoint then opens and
// commits its own transaction) or inside a larger transaction (a generator writing a whole day
// in one go): on an exception only this operation's writes are undone.
class Savepoint {
public:
    explicit Savepoint(db::Connection& connection);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    void release();

private:
    db::Connection& _connection;
    bool _done = false;
};

} // namespace sovaliko::stores
