/*
 * Wraps one SQLite handle and keeps a cache of prepared statements per SQL text. A Statement from
 * prepare() takes its handle out of the cache, and recycle() puts it back. While a statement
 * compiles, the authorizer collects the tables it deletes from, because a truncating delete
 * bypasses the update hook. The hooks move written tables from pending to committed, and
 * takeCommittedChanges() hands them out.
 */
#include "db/Connection.h"

#include "db/DatabaseError.h"

#include <sqlite3.h>

namespace sovaliko::db {

std::unique_ptr<Connection> Connection::open(const QString& path, Mode mode) {
    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
    case Mode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    // sqlite3_open_v2 can fail and still leave a handle that holds the error text and must be
    // closed; a null handle means allocation failed.
    if (rc != SQLITE_OK) {
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("mémoire insuffisante");
        sqlite3_close(db);
        throw DatabaseError(
            QStringLiteral("Impossible d’ouvrir la base de données %1 : %2").arg(path, message), rc);
    }
    // Extended codes make DatabaseError::code() carry the detailed result, such as the kind of
    // constraint, rather than the primary code.
    sqlite3_extended_result_codes(db, 1);
    return std::unique_ptr<Connection>(new Connection(db));
}

Connection::Connection(sqlite3* db) : _db(db) {
    // Every hook gets this as its context pointer, so the object must stay at its heap address
    // while the handle lives; open() hands it out only through unique_ptr.
    sqlite3_update_hook(_db, &Connection::onUpdate, this);
    sqlite3_commit_hook(_db, &Connection::onCommit, this);
    sqlite3_rollback_hook(_db, &Connection::onRollback, this);
    sqlite3_set_authorizer(_db, &Connection::onAuthorize, this);
}

Connection::~Connection() {
    // Only statements resting in the cache are finalized here; sqlite3_close_v2 defers the real
    // close while other statements are still unfinalized.
    for (const Cached& c : std::as_const(_cache))
        sqlite3_finalize(c.stmt);
    _cache.clear();
    sqlite3_close_v2(_db);
}

void Connection::throwError(int rc, const QString& context) const {
    QString message = QString::fromUtf8(sqlite3_errmsg(_db));
    if (!context.isEmpty()) message += QStringLiteral(" (") + context + QLatin1Char(')');
    throw DatabaseError(message, rc);
}

sqlite3_stmt* Connection::compile(const QString& sql, QSet<QString>* deletedTables, const char** tail,
                                  const QByteArray* utf8) {
    // exec() passes its own buffer because the tail pointers from earlier calls point into it;
    // converting the text again would leave them pointing into a freed copy.
    const QByteArray local = utf8 ? QByteArray() : sql.toUtf8();
    const QByteArray& bytes = utf8 ? *utf8 : local;
    const char* start = tail && *tail ? *tail : bytes.constData();
    // The length runs to the end of the buffer, and SQLite compiles only the first statement from
    // start, moving tail past it.
    const int length = int(bytes.constData() + bytes.size() - start);
    sqlite3_stmt* stmt = nullptr;
    // Set only for this call, so onAuthorize ignores delete actions made outside a compilation.
    _compiling = deletedTables;
    const int rc = sqlite3_prepare_v2(_db, start, length, &stmt, tail);
    _compiling = nullptr;
    // On success, a null statement means the remaining text held no statement.
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throwError(rc, sql);
    }
    return stmt;
}

void Connection::exec(const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = utf8.constData();
    // Each pass runs one statement; for example "BEGIN; DELETE FROM t;" runs as two passes.
    while (tail && *tail) {
        QSet<QString> deleted;
        sqlite3_stmt* stmt = compile(sql, &deleted, &tail, &utf8);
        if (!stmt) break; // only whitespace or comments were left
        Statement s(*this, stmt, QString(), std::move(deleted));
        s.run();
    }
}

Statement Connection::prepare(const QString& sql) {
    auto it = _cache.find(sql);
    if (it != _cache.end()) {
        // Taken out of the cache so two live Statements never share one handle.
        Cached c = it.value();
        _cache.erase(it);
        return Statement(*this, c.stmt, sql, c.deletedTables);
    }
    QSet<QString> deleted;
    sqlite3_stmt* stmt = compile(sql, &deleted);
    if (!stmt) throw DatabaseError(QStringLiteral("Instruction vide : ") + sql);
    _deletesBySql.insert(sql, deleted);
    return Statement(*this, stmt, sql, std::move(deleted));
}

void Connection::recycle(const QString& sql, sqlite3_stmt* stmt) {
    // Reset and cleared so the next prepare() gets no leftover row or bindings.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // Statements of exec() (no text kept) and duplicates beyond a few are not cached.
    if (sql.isEmpty() || _cache.count(sql) >= 2) {
        // For example, when two handles for one text are already cached, a third one coming back
        // is finalized here.
        sqlite3_finalize(stmt);
        return;
    }
    _cache.insert(sql, Cached{stmt, _deletesBySql.value(sql)});
}

qint64 Connection::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(_db);
}

int Connection::userVersion() {
    return int(queryInt(QStringLiteral("PRAGMA user_version")).value_or(0));
}

void Connection::setUserVersion(int version) {
    // PRAGMA takes no parameters; the value is an integer of ours.
    exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

void Connection::setTriggersEnabled(bool enabled) {
    int now = -1;
    const int rc = sqlite3_db_config(_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, enabled ? 1 : 0, &now);
    // SQLite writes the setting now in force into the fourth argument; a value that differs from
    // the request is treated as a failure.
    if (rc != SQLITE_OK || now != (enabled ? 1 : 0))
        throw DatabaseError(QStringLiteral("Réglage des déclencheurs impossible"), rc);
}

bool Connection::inTransaction() const {
    return sqlite3_get_autocommit(_db) == 0;
}

void Connection::markChanged(const QString& table) {
    _pendingChanges.insert(table);
}

void Connection::markWritten(const QString& table) {
    if (inTransaction())
        _pendingChanges.insert(table);
    else
        _committedChanges.insert(table);
}

QSet<QString> Connection::takeCommittedChanges() {
    // Outside a transaction nothing pending can still commit, so leftovers are dropped; the swap
    // hands out the committed set once and leaves it empty.
    if (!inTransaction()) _pendingChanges.clear();
    QSet<QString> out;
    out.swap(_committedChanges);
    return out;
}

void Connection::onUpdate(void* self, int, const char*, const char* table, long long) {
    static_cast<Connection*>(self)->_pendingChanges.insert(QString::fromUtf8(table));
}

int Connection::onCommit(void* self) {
    auto* c = static_cast<Connection*>(self);
    c->_committedChanges.unite(c->_pendingChanges);
    c->_pendingChanges.clear();
    // Returning zero lets the commit go ahead; a nonzero value would turn it into a rollback.
    return 0;
}

void Connection::onRollback(void* self) {
    static_cast<Connection*>(self)->_pendingChanges.clear();
}

int Connection::onAuthorize(void* self, int action, const char* a, const char*, const char*, const char*) {
    auto* c = static_cast<Connection*>(self);
    // For delete actions the first argument is the table name; SQLite's own sqlite_ tables are
    // skipped, and every action is allowed.
    if (c->_compiling && action == SQLITE_DELETE && a && qstrncmp(a, "sqlite_", 7) != 0)
        c->_compiling->insert(QString::fromUtf8(a));
    return SQLITE_OK;
}

} // namespace sovaliko::db
