#pragma once

namespace sovaliko::db {

class Connection;

// BEGIN IMMEDIATE on construction; COMMIT only when commit() is called; ROLLBACK when the scope
// ends without a commit (an exception went through, or the caller gave up).
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& _connection;
    bool _done = false;
};

} // namespace sovaliko::db
