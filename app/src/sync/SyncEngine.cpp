#include "sync/SyncEngine.h"

#include "cloud/NetworkError.h"
#include "core/SecureRandom.h"
#include "db/AppDatabase.h"
#include "db/Connection.h"
#include "db/Statement.h"
#include "db/SyncSchema.h"
#include "db/Transaction.h"
#include "sync/SyncMapping.h"
#include "sync/SyncRemote.h"
#include "sync/SyncTime.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

namespace sovaliko::sync {

using db::Connection;

namespace {

QString formatUuid(QByteArray bytes, char version) {
    bytes[6] = static_cast<char>((static_cast<unsigned char>(bytes[6]) & 0x0F) | (version << 4));
    bytes[8] = static_cast<char>((static_cast<unsigned char>(bytes[8]) & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(bytes.left(16).toHex());
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' +
           hex.mid(20, 12);
}

// One folded journal entry: the row's last change, and the journal ids read for it. Only those
// entries are forgotten once the change is confirmed: a change journalled while pushing stays.
struct Folded {
    QString table;
    qint64 rowId = 0;
    std::optional<QString> rowUuid;
    QString op;
    QList<qint64> entryIds;
};

bool isDelete(const Folded& e) {
    return e.op == QLatin1String("delete");
}

// By primary key: the journal has no index on (tbl, row_id), and a scan per row made a push of
// thousands of changes quadratic.
void forget(Connection& c, const QList<Folded>& entries) {
    for (const Folded& e : entries)
        for (const qint64 id : e.entryIds)
            c.execute(QStringLiteral("DELETE FROM sync_outbox WHERE id = ?"), id);
}

void assignUuids(Connection& c, const QString& workspaceId) {
    db::Transaction t(c);
    for (const auto& [table, cloudTable] : db::syncedTables()) {
        Q_UNUSED(cloudTable);
        QString key;
        if (table == u"categories")
            key = QStringLiteral(
                "COALESCE((SELECT p.name FROM categories p WHERE p.id = categories.parent_id) || "
                "'/', '') || name");
        else if (table == u"restaurant_tables")
            key = QStringLiteral("label");
        QList<QPair<qint64, QString>> rows;
        {
            db::Statement s =
                c.prepare(QStringLiteral("SELECT id%1 FROM %2 WHERE uuid IS NULL")
                              .arg(key.isEmpty() ? QString() : QStringLiteral(", ") + key + " AS k", table));
            while (s.step())
                rows.append({s.int64(0), key.isEmpty() ? QString() : s.text(1)});
        }
        for (const auto& [id, k] : rows) {
            QString uuid =
                key.isEmpty() ? SyncEngine::randomUuid() : SyncEngine::stableUuid(workspaceId, table, k);
            if (!key.isEmpty() &&
                c.queryInt(QStringLiteral("SELECT 1 FROM %1 WHERE uuid = ?").arg(table), uuid).has_value())
                uuid = SyncEngine::randomUuid();
            c.execute(QStringLiteral("UPDATE %1 SET uuid = ? WHERE id = ?").arg(table), uuid, id);
        }
    }
    t.commit();
}

struct PageResult {
    qint64 applied = 0;
    std::optional<qint64> newestMs;
    QSet<QString> touchedLabels;
};

PageResult applyPage(Connection& c, const SyncMapping::Table& table, const QJsonArray& page,
                     QHash<QString, qint64>* ids) {
    PageResult result;
    QList<QJsonObject> rows;
    rows.reserve(page.size());
    for (const QJsonValue& v : page) {
        if (!v.isObject())
            throw SyncDataError(QStringLiteral("Donnée reçue invalide : %1").arg(table.remote));
        rows << v.toObject();
    }
    // A sub-category needs its parent first.
    if (table.local == u"categories")
        std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
            const bool aTop = a.value(QStringLiteral("parent_id")).isNull() ||
                              a.value(QStringLiteral("parent_id")).isUndefined();
            const bool bTop = b.value(QStringLiteral("parent_id")).isNull() ||
                              b.value(QStringLiteral("parent_id")).isUndefined();
            return aTop && !bTop;
        });

    // The journal's triggers are silenced by the flag below, but a statement compiled with them
    // keeps an undo copy of every page it touches, and SQLCipher encrypts each copy: that was most
    // of the cost of a pulled row. The page's statements are compiled without them; the only
    // triggers are the journal's.
    struct TriggersOff {
        Connection& c;
        explicit TriggersOff(Connection& connection) : c(connection) { c.setTriggersEnabled(false); }
        ~TriggersOff() {
            try {
                c.setTriggersEnabled(true);
            } catch (const std::exception& e) {
                qCritical("%s", e.what()); // SQLite refuses this only when misused
            }
        }
    } triggersOff(c);
    db::Transaction t(c);
    // Raised inside the transaction: a failure rolls the flag back down with the rows.
    db::setApplyingRemote(c, true);
    SyncMapping::ApplyState state;
    state.nowSeconds = QDateTime::currentSecsSinceEpoch();
    state.ids = ids;
    {
        db::Statement s = c.prepare(QStringLiteral("SELECT DISTINCT row_id FROM sync_outbox WHERE tbl = ?"));
        s.bind(1, table.local);
        while (s.step())
            state.pendingRowIds.insert(s.int64(0));
    }
    for (const QJsonObject& row : rows) {
        if (SyncMapping::apply(c, table, row, state)) ++result.applied;
        if (const std::optional<qint64> at =
                SyncTime::parse(row.value(QStringLiteral("updated_at")).toString()))
            if (!result.newestMs || *at > *result.newestMs) result.newestMs = at;
    }
    db::setApplyingRemote(c, false);
    t.commit();
    result.touchedLabels = std::move(state.touchedLabels);
    return result;
}

// Tables are freed or occupied from the open orders that name them. One job on the worker, so
// no store write can run while the journal is silenced.
void recomputeOccupancy(Connection& c, const QSet<QString>& labels) {
    db::Transaction t(c);
    db::setApplyingRemote(c, true);
    for (const QString& label : labels)
        c.execute(
            QStringLiteral("UPDATE restaurant_tables SET is_occupied = EXISTS (SELECT 1 FROM orders WHERE "
                           "table_label = ? AND status = ?) WHERE label = ?"),
            label, qint64(0), label);
    db::setApplyingRemote(c, false);
    t.commit();
}

// Jobs for the database worker. Built in plain functions, not inside the coroutines: g++ 12
// mishandles lambdas that capture coroutine locals by value (the copies are not counted and the
// data is freed twice).
QCoro::Task<void> assignJob(db::AppDatabase& database, QString workspaceId) {
    return database.run([workspaceId](Connection& c) { assignUuids(c, workspaceId); });
}

QCoro::Task<void> forgetJob(db::AppDatabase& database, QList<Folded> entries) {
    return database.run([entries](Connection& c) {
        db::Transaction t(c);
        forget(c, entries);
        t.commit();
    });
}

struct Built {
    QList<QJsonObject> rows;
    QList<Folded> entries;
};

// Cloud rows for the upserts of one table; entries whose row cannot be built are forgotten.
QCoro::Task<Built> buildJob(db::AppDatabase& database, const SyncMapping::Table* table, QList<Folded> upserts,
                            QString workspaceId) {
    return database.run([table, upserts, workspaceId](Connection& c) {
        Built b;
        QList<Folded> none;
        for (const Folded& e : upserts) {
            if (std::optional<QJsonObject> row = SyncMapping::toRemote(c, *table, e.rowId, workspaceId)) {
                b.rows << *row;
                b.entries << e;
            } else {
                none << e;
            }
        }
        if (!none.isEmpty()) {
            db::Transaction t(c);
            forget(c, none);
            t.commit();
        }
        return b;
    });
}

QCoro::Task<std::optional<qint64>> cursorJob(db::AppDatabase& database, QString table) {
    return database.run([table](Connection& c) {
        return c.queryInt(QStringLiteral("SELECT at FROM sync_cursors WHERE tbl = ?"), table);
    });
}

QCoro::Task<void> writeCursorJob(db::AppDatabase& database, QString table, qint64 at) {
    return database.run([table, at](Connection& c) {
        if (c.execute(QStringLiteral("UPDATE sync_cursors SET at = ? WHERE tbl = ?"), at, table) == 0)
            c.execute(QStringLiteral("INSERT INTO sync_cursors (tbl, at) VALUES (?, ?)"), table, at);
    });
}

using UuidIds = std::shared_ptr<QHash<QString, qint64>>;

QCoro::Task<PageResult> applyJob(db::AppDatabase& database, const SyncMapping::Table* table, QJsonArray page,
                                 UuidIds ids) {
    return database.run([table, page, ids](Connection& c) { return applyPage(c, *table, page, ids.get()); });
}

// A table pulled for the first time gets its rows in updated_at order, so their random uuids land
// all over the uuid index: every page's commit rewrote (and re-encrypted) most of that index, which
// was where a year's first sync spent its time. The index is set aside for that pull, lookups go to
// a map of the table's uuids, and the index is built once at the end, also when the pull fails
// (and at the next opening if the till stops in between). Screens never look rows up by uuid.
// The query indexes stay: the screens' live queries run between pages and need them.
QCoro::Task<UuidIds> setAsideUuidIndexJob(db::AppDatabase& database, QString table) {
    return database.run([table](Connection& c) {
        db::dropSyncIndex(c, table);
        auto ids = std::make_shared<QHash<QString, qint64>>();
        db::Statement s =
            c.prepare(QStringLiteral("SELECT uuid, id FROM %1 WHERE uuid IS NOT NULL").arg(table));
        while (s.step())
            ids->insert(s.text(0), s.int64(1));
        return ids;
    });
}

QCoro::Task<void> restoreUuidIndexJob(db::AppDatabase& database, QString table) {
    return database.run([table](Connection& c) { db::createSyncIndex(c, table); });
}

QCoro::Task<void> occupancyJob(db::AppDatabase& database, QSet<QString> labels) {
    return database.run([labels](Connection& c) { recomputeOccupancy(c, labels); });
}

bool isNetworkFailure(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const cloud::NetworkError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

SyncEngine::SyncEngine(db::AppDatabase& database, SyncRemote& remote, QString workspaceId)
    : _database(database), _remote(remote), _workspaceId(std::move(workspaceId)) {}

QString SyncEngine::stableUuid(const QString& workspaceId, const QString& table, const QString& key) {
    const QString text = workspaceId + u':' + table + u':' + key.trimmed().toLower();
    return formatUuid(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256), 5);
}

QString SyncEngine::randomUuid() {
    return formatUuid(QByteArray::fromHex(core::secureRandomHex(16).toLatin1()), 4);
}

QCoro::Task<SyncReport> SyncEngine::run() {
    SyncReport report;
    const QString ws = _workspaceId;
    co_await assignJob(_database, ws);
    report.sent = co_await _push();
    const bool firstPull = co_await _database.run([](Connection& c) {
        return c.queryInt(QStringLiteral("SELECT COUNT(*) FROM sync_cursors")).value_or(0) == 0;
    });
    report.received = co_await _pull();
    if (firstPull) {
        // A new workspace gets the default categories and tables once, from its first device; a
        // device joining an existing one takes those already pulled.
        co_await _database.seedDefaultsIfEmpty();
        co_await assignJob(_database, ws);
        report.sent += co_await _push();
    }
    report.pending = co_await _database.run([](Connection& c) {
        return c
            .queryInt(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT tbl, row_id FROM sync_outbox)"))
            .value_or(0);
    });
    co_return report;
}

QCoro::Task<qint64> SyncEngine::_push() {
    // Folded per row, in the order rows first appear; later entries replace earlier ones.
    const QList<Folded> folded = co_await _database.run([](Connection& c) {
        QList<Folded> out;
        QHash<QPair<QString, qint64>, qsizetype> index;
        db::Statement s =
            c.prepare(QStringLiteral("SELECT id, tbl, row_id, row_uuid, op FROM sync_outbox ORDER BY id"));
        while (s.step()) {
            Folded e{s.text(1), s.int64(2), s.optText(3), s.text(4), {s.int64(0)}};
            const auto key = qMakePair(e.table, e.rowId);
            auto it = index.find(key);
            if (it == index.end()) {
                index.insert(key, out.size());
                out << e;
            } else {
                Folded& last = out[*it];
                last.rowUuid = std::move(e.rowUuid);
                last.op = std::move(e.op);
                last.entryIds << e.entryIds.first();
            }
        }
        return out;
    });
    if (folded.isEmpty()) co_return 0;

    qint64 sent = 0;
    const QString ws = _workspaceId;
    for (const SyncMapping::Table& table : SyncMapping::tables()) {
        QList<Folded> upserts, deletions, dropped;
        for (const Folded& e : folded) {
            if (e.table != table.local) continue;
            if (isDelete(e)) {
                // Never reached the cloud: nothing to tell it.
                if (!e.rowUuid || e.rowUuid->isEmpty())
                    dropped << e;
                else
                    deletions << e;
            } else {
                upserts << e;
            }
        }

        const Built built = co_await buildJob(_database, &table, upserts, ws);
        if (!dropped.isEmpty()) co_await forgetJob(_database, dropped);

        for (qsizetype start = 0; start < built.rows.size(); start += kPushBatch) {
            const qsizetype n = std::min<qsizetype>(kPushBatch, built.rows.size() - start);
            QJsonArray batch;
            for (qsizetype i = start; i < start + n; ++i)
                batch.append(built.rows[i]);
            const QList<Folded> entries = built.entries.mid(start, n);
            std::exception_ptr failure;
            try {
                co_await _remote.upsert(table.remote, batch);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!failure) {
                co_await forgetJob(_database, entries);
                sent += n;
                continue;
            }
            // Without a connection single rows cannot fare better: the run ends offline.
            if (isNetworkFailure(failure)) std::rethrow_exception(failure);
            // The service refused the batch: find the rows it takes one by one; the others stay
            // journalled for a later run.
            for (qsizetype i = 0; i < n; ++i) {
                bool ok = true;
                std::exception_ptr single;
                try {
                    QJsonArray oneRow;
                    oneRow.append(batch[i]);
                    co_await _remote.upsert(table.remote, oneRow);
                } catch (...) {
                    ok = false;
                    single = std::current_exception();
                }
                if (!ok) {
                    if (isNetworkFailure(single)) std::rethrow_exception(single);
                    continue;
                }
                co_await forgetJob(_database, entries.mid(i, 1));
                ++sent;
            }
        }

        for (qsizetype start = 0; start < deletions.size(); start += kPushBatch) {
            const QList<Folded> entries = deletions.mid(start, kPushBatch);
            QStringList ids;
            for (const Folded& e : entries)
                ids << *e.rowUuid;
            std::exception_ptr failure;
            try {
                co_await _remote.markDeleted(table.remote, ids);
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                if (isNetworkFailure(failure)) std::rethrow_exception(failure);
                continue; // stays journalled
            }
            co_await forgetJob(_database, entries);
            sent += entries.size();
        }
    }
    co_return sent;
}

QCoro::Task<qint64> SyncEngine::_pull() {
    qint64 received = 0;
    QSet<QString> touched;
    const QDateTime firstSince(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    for (const SyncMapping::Table& table : SyncMapping::tables()) {
        const QString local = table.local;
        const std::optional<qint64> cursor = co_await cursorJob(_database, local);
        const QDateTime since =
            cursor ? QDateTime::fromMSecsSinceEpoch(*cursor * 1000 - kOverlapMs, Qt::UTC) : firstSince;
        std::optional<qint64> newestMs;
        if (cursor) newestMs = *cursor * 1000;

        UuidIds ids;
        if (!cursor) ids = co_await setAsideUuidIndexJob(_database, local);
        std::exception_ptr failure;
        try {
            qint64 offset = 0;
            QJsonArray page = co_await _remote.changes(table.remote, _workspaceId, since, offset, kPullPage);
            while (!page.isEmpty()) {
                // The next page is fetched while this one is written (transport and parsing on this
                // thread, writes on the database worker).
                const bool more = page.size() == kPullPage;
                std::optional<QCoro::Task<QJsonArray>> next;
                if (more)
                    next.emplace(
                        _remote.changes(table.remote, _workspaceId, since, offset + page.size(), kPullPage));
                PageResult result;
                std::exception_ptr applyFailure;
                try {
                    result = co_await applyJob(_database, &table, page, ids);
                } catch (...) {
                    applyFailure = std::current_exception();
                }
                if (applyFailure) {
                    // The page already asked for is let arrive first: a call left in flight would
                    // outlive this run.
                    if (next) {
                        try {
                            co_await std::move(*next);
                        } catch (...) { // the apply failure is the one to report
                        }
                    }
                    std::rethrow_exception(applyFailure);
                }
                received += result.applied;
                touched.unite(result.touchedLabels);
                if (result.newestMs && (!newestMs || *result.newestMs > *newestMs))
                    newestMs = result.newestMs;
                offset += page.size();
                if (!next) break;
                page = co_await std::move(*next);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (ids) co_await restoreUuidIndexJob(_database, local);
        if (failure) std::rethrow_exception(failure);
        if (newestMs) {
            const qint64 at = *newestMs >= 0 ? *newestMs / 1000 : -((-*newestMs + 999) / 1000);
            co_await writeCursorJob(_database, local, at);
        }
    }
    if (!touched.isEmpty()) co_await occupancyJob(_database, touched);
    co_return received;
}

} // namespace sovaliko::sync
