/*
 * Runs every database job on one thread that alone opens, uses and closes the connection. submit()
 * queues a job and asks its caller to start opening when no connection exists and none is being
 * opened; open() hands over an opener that loop() runs before any job. The tables each job changed
 * reach the sink before the job's result is delivered.
 */
#include "db/DatabaseWorker.h"

#include "db/Connection.h"
#include "db/DatabaseError.h"

namespace sovaliko::db {

DatabaseWorker::DatabaseWorker(ChangeSink sink) : _sink(std::move(sink)) {
    // Started in the body, after every member the loop reads has been constructed.
    _thread = std::thread([this] { loop(); });
}

DatabaseWorker::~DatabaseWorker() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    _thread.join();
}

bool DatabaseWorker::submit(Job job) {
    bool mustOpen = false;
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
        if (!_connection && !_opening) {
            _opening = true;
            mustOpen = true;
        }
    }
    _wake.notify_all();
    return mustOpen;
}

void DatabaseWorker::open(Opener opener) {
    {
        std::lock_guard lock(_mutex);
        _opener = std::move(opener);
    }
    _wake.notify_all();
}

void DatabaseWorker::failOpening(std::exception_ptr error) {
    std::deque<Job> failed;
    {
        std::lock_guard lock(_mutex);
        // Jobs are swapped out under the lock and failed after it is released, so a fail callback
        // can submit again without a deadlock.
        failed.swap(_jobs);
        _opening = false;
    }
    failAll(failed, error);
}

void DatabaseWorker::failAll(std::deque<Job>& jobs, std::exception_ptr error) {
    for (Job& job : jobs)
        job.fail(error);
    jobs.clear();
}

void DatabaseWorker::loop() {
    for (;;) {
        std::unique_lock lock(_mutex);
        // The opener is checked first, so a pending opening runs before queued jobs, even after a
        // stop request.
        _wake.wait(lock, [this] { return _stop || _opener || (_connection && !_jobs.empty()); });
        if (_opener) {
            Opener opener = std::move(_opener);
            _opener = nullptr;
            lock.unlock();
            std::unique_ptr<Connection> connection;
            std::exception_ptr error;
            try {
                connection = opener();
            } catch (...) {
                error = std::current_exception();
            }
            // Tables written while opening, for example by a migration, are reported like a job's
            // changes.
            QSet<QString> changed = connection ? connection->takeCommittedChanges() : QSet<QString>();
            lock.lock();
            // Cleared on failure too, so the next submit() starts a new opening.
            _opening = false;
            if (error) {
                std::deque<Job> failed;
                failed.swap(_jobs);
                lock.unlock();
                failAll(failed, error);
                continue;
            }
            _connection = std::move(connection);
            lock.unlock();
            if (!changed.isEmpty()) _sink(changed);
            continue;
        }
        if (_connection && !_jobs.empty()) {
            Job job = std::move(_jobs.front());
            _jobs.pop_front();
            lock.unlock();
            std::exception_ptr error;
            try {
                job.work(*_connection);
            } catch (...) {
                error = std::current_exception();
            }
            // A job must not leave a transaction open: it would swallow every later job's writes.
            if (_connection->inTransaction()) {
                try {
                    _connection->exec(QStringLiteral("ROLLBACK"));
                } catch (...) {
                }
                if (!error)
                    error = std::make_exception_ptr(DatabaseError(
                        QStringLiteral("Une tâche a laissé une transaction ouverte ; elle a été annulée.")));
            }
            // Taken after the rollback, which has already dropped the pending tables of the
            // abandoned transaction.
            QSet<QString> changed = _connection->takeCommittedChanges();
            if (!changed.isEmpty()) _sink(changed);
            if (error)
                job.fail(error);
            else
                job.deliver();
            continue;
        }
        // Reached only when no opener waits and no job can run, so with a connection the queue is
        // drained before the thread ends.
        if (_stop) {
            std::deque<Job> left;
            left.swap(_jobs);
            _connection.reset();
            lock.unlock();
            failAll(left,
                    std::make_exception_ptr(DatabaseError(QStringLiteral("La base de données est fermée."))));
            return;
        }
    }
}

} // namespace sovaliko::db
