/*
 * Keeps up to a fixed number of PostgreSQL connections and hands them out as Lease objects. When a
 * lease is destroyed it returns its connection to the idle list, and the next acquire takes the
 * most recently returned one. New connections are opened lazily until the limit is reached, and
 * after that acquire waits on the condition variable for a release. mutex_ guards idle_ and
 * created_, and connecting and health checks happen outside the lock.
 */
#include "ConnectionPool.h"

namespace sovaliko::cloud {

ConnectionPool::ConnectionPool(std::string connectionString, size_t size)
    : connectionString_(std::move(connectionString)), size_(size == 0 ? 1 : size) {}

ConnectionPool::Lease::Lease(ConnectionPool& pool, std::unique_ptr<PgConnection> connection)
    : pool_(&pool), connection_(std::move(connection)) {}

ConnectionPool::Lease::~Lease() {
    // A lease with no connection returns nothing to the pool.
    if (connection_) pool_->release(std::move(connection_));
}

ConnectionPool::Lease ConnectionPool::acquire() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            lock.unlock();
            // An idle connection that fails its health check is reset before it is handed out.
            if (!connection->isHealthy()) connection->reset();
            return Lease(*this, std::move(connection));
        }
        if (created_ < size_) {
            // The slot is reserved before the lock is dropped, so concurrent callers can never
            // open more than size_ connections. A failed connect gives the slot back.
            ++created_;
            lock.unlock();
            try {
                return Lease(*this, std::make_unique<PgConnection>(connectionString_));
            } catch (...) {
                std::lock_guard again(mutex_);
                --created_;
                throw;
            }
        }
        // Waits until a release notifies it. The loop then checks again whether an idle connection
        // is available.
        available_.wait(lock);
    }
}

void ConnectionPool::warm() {
    std::vector<Lease> leases;
    // All leases are held together so that each acquire opens a new connection instead of reusing
    // the previous one. When the vector is destroyed, all of them go back to idle.
    for (size_t i = 0; i < size_; ++i)
        leases.push_back(acquire());
}

void ConnectionPool::release(std::unique_ptr<PgConnection> connection) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(connection));
    }
    // Notifies after the lock is released, waking one waiting acquire.
    available_.notify_one();
}

} // namespace sovaliko::cloud
