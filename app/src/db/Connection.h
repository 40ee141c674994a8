#pragma once

#include "db/Statement.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

struct sqlite3;

namespace sovaliko::db {

// One SQLCipher connection with a cache of prepared statements and the bookkeeping of which
// tables the committed transactions changed. Used by one thread at a time (the database worker,
// or a short-lived probe).
class Connection {
public:
    enum class Mode { ReadWriteCreate, ReadWrite, ReadOnly };

    static std::unique_ptr<Connection> open(const QString& path, Mode mode = Mode::ReadWriteCreate);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one or several statements without parameters.
    void exec(const QString& sql);
    // A prepared statement from the cache (compiled on first use).
    Statement prepare(const QString& sql);

    // Binds the arguments, runs the statement and returns the number of changed rows.
    template <class... A>
    int execute(const QString& sql, const A&... args) {
        Statement s = prepare(sql);
        s.bindAll(args...);
        return s.run();
    }
    // The first column of the first row as an integer, nullopt when there is no row or it is NULL.
    template <class... A>
    std::optional<qint64> queryInt(const QString& sql, const A&... args) {
        Statement s = prepare(sql);
        s.bindAll(args...);
        if (!s.step()) return std::nullopt;
        return s.optInt64(0);
    }

    qint64 lastInsertRowId() const;
    int userVersion();
    void setUserVersion(int version);
    bool inTransaction() const;
    // Triggers are on by default. Statements prepared before a change are compiled again at their
    // next use.
    void setTriggersEnabled(bool enabled);
    sqlite3* handle() const { return _db; }

    // Change tracking. The update hook sees every row written (also by triggers) but not a
    // `DELETE FROM t` that SQLite turns into a truncation; statements that delete are therefore
    // marked from what their compilation reported. Changes become "committed" when their
    // transaction commits and are dropped when it rolls back.
    void markChanged(const QString& table);
    // Marks a table written by a statement that has just finished: committed already when the
    // statement ran outside a transaction.
    void markWritten(const QString& table);
    QSet<QString> takeCommittedChanges();
    // Forgets changes of a transaction that ended without the hooks seeing it (defensive).
    void dropPendingChanges() { _pendingChanges.clear(); }

    // Returns a finished statement to the cache.
    void recycle(const QString& sql, sqlite3_stmt* stmt);
    [[noreturn]] void throwError(int rc, const QString& context = {}) const;

private:
    explicit Connection(sqlite3* db);
    sqlite3_stmt* compile(const QString& sql, QSet<QString>* deletedTables, const char** tail = nullptr,
                          const QByteArray* utf8 = nullptr);

    static void onUpdate(void* self, int op, const char* database, const char* table, long long rowid);
    static int onCommit(void* self);
    static void onRollback(void* self);
    static int onAuthorize(void* self, int action, const char* a, const char* b, const char* database,
                           const char* trigger);

    sqlite3* _db;
    struct Cached {
        sqlite3_stmt* stmt;
        QSet<QString> deletedTables;
    };
    QMultiHash<QString, Cached> _cache;
    QHash<QString, QSet<QString>> _deletesBySql;
    QSet<QString>* _compiling = nullptr; // collects delete targets while a statement compiles
    QSet<QString> _pendingChanges;
    QSet<QString> _committedChanges;
};

} // namespace sovaliko::db
