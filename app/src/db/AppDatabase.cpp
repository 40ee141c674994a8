/*
 * Wires the database to its worker thread. The constructor gives the worker a callback that posts
 * table-change notices back to this object's thread. post queues a job and triggers the opening. A
 * coroutine performs that opening: it fetches the passphrase from secure storage, then hands the
 * worker a function that opens the file and migrates it. The remaining members are run() wrappers
 * for schema chores and the audit log.
 */
#include "db/AppDatabase.h"

#include "db/DatabaseError.h"
#include "db/DatabaseKey.h"
#include "db/DatabaseSchema.h"
#include "db/EncryptedDatabase.h"
#include "db/LiveQuery.h"
#include "db/SyncSchema.h"
#include "db/Transaction.h"
#include "platform/Platform.h"

#include <QDir>
#include <QMutex>
#include <QPointer>
#include <QThread>

namespace sovaliko::db {

AppDatabase::AppDatabase(Options options, QObject* parent) : QObject(parent), _options(std::move(options)) {
    // A QPointer, so a notice posted after this object is destroyed finds it null and is dropped.
    QPointer<AppDatabase> self(this);
    _worker = std::make_unique<DatabaseWorker>([self](QSet<QString> tables) {
        // Posted to the UI thread; queued before the job's result, so watchers hear first.
        QMetaObject::invokeMethod(
            self.data(),
            [self, tables] {
                // Checked again because the object can be gone by the time the queued call runs.
                if (self) emit self->tablesChanged(tables);
            },
            Qt::QueuedConnection);
    });
}

// Done in the body so the worker ends while this object is still whole; job callbacks capture
// this.
AppDatabase::~AppDatabase() { _worker.reset(); }

std::shared_ptr<AppDatabase> AppDatabase::shared(const platform::Platform& platform) {
    // The static mutex makes concurrent first calls build a single instance. A throw leaves
    // instance null, so a later call tries again.
    static QMutex mutex;
    static std::shared_ptr<AppDatabase> instance;
    QMutexLocker lock(&mutex);
    if (instance) return instance;
    if (!platform.secureStorage || !platform.directories)
        throw DatabaseError(QStringLiteral("Le coffre-fort du système ou le dossier de l’application n’est pas "
                                           "disponible : la base de données ne peut pas être ouverte."));
    instance = std::make_shared<AppDatabase>(Options{defaultPath(*platform.directories), platform.secureStorage});
    return instance;
}

QString AppDatabase::defaultPath(const platform::AppDirectories& directories) {
    const QString dir = directories.supportDir();
    if (!QDir().mkpath(dir))
        throw DatabaseError(QStringLiteral("Impossible de créer le dossier de l’application : %1").arg(dir));
    return QDir(dir).filePath(QString::fromLatin1(kFileName));
}

void AppDatabase::post(DatabaseWorker::Job job) {
    // An opening starts only when submit returns true. It always starts on this object's thread,
    // either directly or through a queued call.
    if (!_worker->submit(std::move(job))) return;
    if (QThread::currentThread() == thread())
        _startOpening();
    else
        QMetaObject::invokeMethod(this, [this] { _startOpening(); }, Qt::QueuedConnection);
}

namespace {

// Key errors go to failOpening, after which the worker fails or runs its queued jobs. The open
// function captures path and passphrase by value because it runs later.
QCoro::Task<void> openDatabase(QPointer<AppDatabase> self, std::shared_ptr<platform::SecureStorage> storage,
                               QString path, DatabaseWorker* worker) {
    QString passphrase;
    try {
        if (!storage)
            throw DatabaseError(QStringLiteral("Le coffre-fort du système n’est pas disponible : la clé de la base "
                                               "de données ne peut pas être lue."));
        passphrase = co_await DatabaseKey::obtain(*storage, path);
    } catch (...) {
        // Reported only while the object lives, since the worker belongs to it.
        if (self) worker->failOpening(std::current_exception());
        co_return;
    }
    // The object can be destroyed while the key is awaited; its worker would then be gone too, so
    // stop here.
    if (!self) co_return;
    worker->open([path, passphrase] {
        auto connection = EncryptedDatabase::openWorking(path, passphrase);
        // Migrating right after opening means every queued job sees the current schema.
        DatabaseSchema::migrate(*connection);
        return connection;
    });
}

} // namespace

void AppDatabase::_startOpening() {
    // Fire and forget: the coroutine reports to the worker, which fails or runs the queued jobs.
    openDatabase(QPointer<AppDatabase>(this), _options.secureStorage, _options.path, _worker.get());
}

// The tasks below are returned from plain functions rather than written as coroutines: with
// GCC 12, a coroutine's by-value parameters built from temporaries can be destroyed twice.
QCoro::Task<void> AppDatabase::seedDefaultsIfEmpty() {
    return run([](Connection& c) {
        // Seeding happens inside one transaction, committed only after seedDefaultsIfEmpty
        // returns.
        Transaction t(c);
        DatabaseSchema::seedDefaultsIfEmpty(c);
        t.commit();
    });
}

QCoro::Task<void> AppDatabase::clearAllBusinessData() {
    return run([](Connection& c) { DatabaseSchema::clearAllBusinessData(c); });
}

QCoro::Task<void> AppDatabase::setApplyingRemote(bool applying) {
    return run([applying](Connection& c) { db::setApplyingRemote(c, applying); });
}

qint64 AppDatabase::logAudit(Connection& c, const QString& action, const QString& summary,
                             std::optional<qint64> amountInFcfa, const QString& tableLabel) const {
    // The actor is stamped when the insert runs on the worker, not when the task was created.
    const CurrentActor::Stamp actor = _actor.stamp();
    c.execute(QStringLiteral("INSERT INTO audit_logs (action, summary, table_label, amount_in_fcfa, created_by, "
                             "created_by_name) VALUES (?, ?, ?, ?, ?, ?)"),
              action, summary, tableLabel, amountInFcfa, actor.id, actor.name);
    return c.lastInsertRowId();
}

QCoro::Task<qint64> AppDatabase::logAudit(QString action, QString summary, std::optional<qint64> amountInFcfa,
                                          QString tableLabel) {
    // The strings are moved into the job so they outlive the caller's frame; this is captured to
    // reach the Connection overload.
    return run([this, action = std::move(action), summary = std::move(summary), amountInFcfa,
                tableLabel = std::move(tableLabel)](Connection& c) {
        return logAudit(c, action, summary, amountInFcfa, tableLabel);
    });
}

QList<AuditLog> AppDatabase::latestAuditLogs(Connection& c, int limit) {
    QList<AuditLog> out;
    // id breaks ties between entries that share created_at, so the order is stable.
    Statement s = c.prepare(QStringLiteral("SELECT ") + columnsOf(QStringLiteral("audit_logs")) +
                            QStringLiteral(" FROM audit_logs ORDER BY created_at DESC, id DESC LIMIT ?"));
    s.bind(1, qint64(limit));
    while (s.step()) out << AuditLog::read(s);
    return out;
}

std::unique_ptr<LiveQuery<QList<AuditLog>>> AppDatabase::watchAuditLogs(QObject* parent) {
    // The watcher always uses the default limit of 300.
    return std::make_unique<LiveQuery<QList<AuditLog>>>(
        *this, QStringList{QStringLiteral("audit_logs")}, [](Connection& c) { return latestAuditLogs(c); }, parent);
}

} // namespace sovaliko::db
