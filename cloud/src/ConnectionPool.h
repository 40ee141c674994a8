#pragma once

#include "PgConnection.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sovaliko::cloud {

// A fixed set of connections shared by the HTTP workers; a request borrows one for its duration.
class ConnectionPool {
public:
    ConnectionPool(std::string connectionString, size_t size);

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<PgConnection> connection);
        ~Lease();
        Lease(Lease&&) = default;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        PgConnection& operator*() { return *connection_; }
        PgConnection* operator->() { return connection_.get(); }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<PgConnection> connection_;
    };

    Lease acquire();
    // Opens every connection now: opening one costs a server process fork, better paid at start
    // than by the first burst of devices.
    void warm();

private:
    void release(std::unique_ptr<PgConnection> connection);

    std::string connectionString_;
    size_t size_;
    size_t created_ = 0;
    std::vector<std::unique_ptr<PgConnection>> idle_;
    std::mutex mutex_;
    std::condition_variable available_;
};

} // namespace sovaliko::cloud
