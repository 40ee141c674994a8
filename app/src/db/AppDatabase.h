#pragma once

#include "db/BlockingWait.h"
#include "db/Connection.h"
#include "db/CurrentActor.h"
#include "db/DatabaseWorker.h"
#include "db/Rows.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace sovaliko::platform {
class SecureStorage;
class AppDirectories;
struct Platform;
} // namespace sovaliko::platform

namespace sovaliko::db {

template <class T> class LiveQuery;

// The application's database: one encrypted file, one connection owned by one worker thread.
// Work is a synchronous function of the Connection, awaited from the UI thread:
//     const auto n = co_await db.run([](Connection& c) { return c.queryInt("SELECT 1"); });
// Everything runs in the order sent. The first function sent opens the file (passphrase from
// secure storage, encryption of a plain file, creation or upgrade). After each function whose
// transactions committed changes, tablesChanged() tells the UI thread once which tables changed,
// before the function's result is delivered.
class AppDatabase : public QObject {
    Q_OBJECT

public:
    static constexpr int schemaVersion = 17;
    static constexpr const char* kFileName = "sovaliko.sqlite";

    struct Options {
        QString path; // the database file
        std::shared_ptr<platform::SecureStorage> secureStorage;
    };

    explicit AppDatabase(Options options, QObject* parent = nullptr);
    ~AppDatabase() override;

    // The process-wide instance, created over the platform's services on first call; every later
    // call returns the same one. Throws a French error when the platform lacks the services.
    static std::shared_ptr<AppDatabase> shared(const platform::Platform& platform);
    // "<support dir>/sovaliko.sqlite", creating the directory and its parents.
    static QString defaultPath(const platform::AppDirectories& directories);

    const QString& path() const { return _options.path; }
    CurrentActor& currentActor() { return _actor; }
    const CurrentActor& currentActor() const { return _actor; }

    template <class F> using ResultOf = std::invoke_result_t<F&, Connection&>;

    // Runs fn(Connection&) on the worker; exceptions reach the awaiter. Await it on the thread
    // that owns this object (the UI thread): the result is delivered there.
    template <class F> QCoro::Task<ResultOf<F>> run(F fn) {
        using R = ResultOf<F>;
        auto state = std::make_shared<JobState<R>>();
        post(makeJob(std::move(fn), state));
        // Named awaiter and result: GCC 12 destroys the temporaries of `co_return co_await
        // <temporary>` twice (a double free); never write that pattern with such a compiler.
        JobAwaiter<R> awaiter{state};
        if constexpr (std::is_void_v<R>) {
            co_await awaiter;
        } else {
            R result = co_await awaiter;
            co_return result;
        }
    }
    // Blocks (with a nested event loop) until fn has run. Tests and the command line only.
    template <class F> ResultOf<F> runSync(F fn);

    // Queues a job on the worker, starting the opening of the file when needed.
    void post(DatabaseWorker::Job job);

    QCoro::Task<void> seedDefaultsIfEmpty();
    QCoro::Task<void> clearAllBusinessData();
    QCoro::Task<void> setApplyingRemote(bool applying);

    // Appends an audit entry stamped with the current actor, inside the caller's transaction;
    // returns its id. Call it from a function running on the worker.
    qint64 logAudit(Connection& c, const QString& action, const QString& summary, std::optional<qint64> amountInFcfa,
                    const QString& tableLabel) const;
    // The same as a task of its own.
    QCoro::Task<qint64> logAudit(QString action, QString summary, std::optional<qint64> amountInFcfa,
                                 QString tableLabel);
    // The 300 newest entries, newest first; re-runs on every change of audit_logs.
    std::unique_ptr<LiveQuery<QList<AuditLog>>> watchAuditLogs(QObject* parent = nullptr);
    static QList<AuditLog> latestAuditLogs(Connection& c, int limit = 300);

signals:
    void tablesChanged(const QSet<QString>& tables);

private:
    template <class R> struct JobState {
        using Stored = std::conditional_t<std::is_void_v<R>, bool, R>;
        std::optional<Stored> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
        bool ready = false;
    };

    // Resumes the awaiting coroutine when the job's outcome arrives on this object's thread.
    template <class R> struct JobAwaiter {
        std::shared_ptr<JobState<R>> state;
        bool await_ready() const noexcept { return state->ready; }
        void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
        R await_resume() {
            if (state->error) std::rethrow_exception(state->error);
            if constexpr (!std::is_void_v<R>) return std::move(*state->value);
        }
    };

    template <class R> void _deliver(std::shared_ptr<JobState<R>> state) {
        // Queued after the change notice of the same job, so watchers hear of it first.
        QMetaObject::invokeMethod(
            this,
            [state] {
                state->ready = true;
                if (state->waiter) std::exchange(state->waiter, nullptr).resume();
            },
            Qt::QueuedConnection);
    }

    template <class F, class R> DatabaseWorker::Job makeJob(F fn, std::shared_ptr<JobState<R>> state) {
        auto function = std::make_shared<F>(std::move(fn));
        return DatabaseWorker::Job{[function, state](Connection& c) {
                                       if constexpr (std::is_void_v<R>) {
                                           (*function)(c);
                                           state->value.emplace(true);
                                       } else {
                                           state->value.emplace((*function)(c));
                                       }
                                   },
                                   [this, state] { _deliver(state); },
                                   [this, state](std::exception_ptr e) {
                                       state->error = e;
                                       _deliver(state);
                                   }};
    }

    void _startOpening();

    Options _options;
    CurrentActor _actor;
    std::unique_ptr<DatabaseWorker> _worker;
};

} // namespace sovaliko::db

template <class F> sovaliko::db::AppDatabase::ResultOf<F> sovaliko::db::AppDatabase::runSync(F fn) {
    using R = ResultOf<F>;
    auto state = std::make_shared<JobState<R>>();
    post(makeJob(std::move(fn), state));
    // The outcome arrives as an event on this thread, like for run(); pump until it is there.
    QEventLoop loop;
    while (!state->ready) loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (state->error) std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<R>) return std::move(*state->value);
}
