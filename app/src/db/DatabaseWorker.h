#pragma once

#include <QSet>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace sovaliko::db {

class Connection;

// The one thread that owns the one connection. Jobs run one at a time in the order submitted.
// The connection is opened lazily: the first job asks its submitter to start opening, and jobs
// wait until the opener has run (or fail with its error).
class DatabaseWorker {
public:
    struct Job {
        std::function<void(Connection&)> work;        // on the worker
        std::function<void()> deliver;                // on the worker, after the change notice
        std::function<void(std::exception_ptr)> fail; // on the worker, instead of deliver
    };
    using Opener = std::function<std::unique_ptr<Connection>()>;
    // Receives the tables a job's committed transactions changed (called on the worker thread,
    // before the job's result is delivered).
    using ChangeSink = std::function<void(QSet<QString>)>;

    explicit DatabaseWorker(ChangeSink sink);
    // Runs the jobs already queued, closes the connection and joins the thread.
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    // Queues a job. Returns true when nobody is opening the connection yet: the caller must then
    // obtain what opening needs and call open() or failOpening().
    bool submit(Job job);
    // Runs `opener` on the worker before any queued job. If it throws, every queued job fails
    // with its error and the next submit starts a new opening.
    void open(Opener opener);
    // Opening could not even start (no passphrase): fails every queued job with `error`.
    void failOpening(std::exception_ptr error);

private:
    void loop();
    void failAll(std::deque<Job>& jobs, std::exception_ptr error);

    ChangeSink _sink;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    Opener _opener;
    bool _opening = false;
    bool _stop = false;
    std::unique_ptr<Connection> _connection;
    std::thread _thread;
};

} // namespace sovaliko::db
