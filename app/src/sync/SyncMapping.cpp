/*
 * Translates rows between the local SQLite tables and their cloud counterparts, driven by one
 * static list of table descriptions. Each field in that list names its local column, its cloud
 * key, a value kind and a rule for missing values. toRemote reads one local row and builds the
 * cloud JSON object, turning times into cloud timestamps, enum indexes into names and local
 * foreign keys into the referenced rows' uuids. apply goes the other way for one pulled row: it
 * finds the local row by uuid, then deletes, updates or inserts it, converting each value back and
 * resolving referenced uuids to local ids. ApplyState carries what one page shares across calls:
 * rows with unpushed local changes, the uuid map used while a table's uuid index is set aside,
 * caches of resolved references and staff names, and the table labels whose occupancy must be
 * recomputed.
 */
#include "sync/SyncMapping.h"

#include "db/Connection.h"
#include "db/Enums.h"
#include "db/SqlValue.h"
#include "sync/SyncTime.h"

#include <QJsonValue>

#include <cmath>

namespace sovaliko::sync {

using db::Connection;
using db::SqlValue;

namespace {

using Kind = SyncMapping::Kind;
using IfNull = SyncMapping::IfNull;
using Field = SyncMapping::Field;

// Each builder fills a Field as local name, cloud name, kind, missing-value rule, referenced table
// and enum names; all but money use the same name on both sides.
Field text(const char* local, IfNull ifNull) {
    return {QString::fromLatin1(local), QString::fromLatin1(local), Kind::Text, ifNull, {}, nullptr};
}
Field integer(const char* local, IfNull ifNull) {
    return {QString::fromLatin1(local), QString::fromLatin1(local), Kind::Int, ifNull, {}, nullptr};
}
// Money: "price_in_fcfa" locally, "price_xof" in the cloud.
Field money(const char* local, IfNull ifNull) {
    QString l = QString::fromLatin1(local);
    QString r = l;
    // Only the suffix is rewritten: purchase_price_in_fcfa becomes purchase_price_xof, and a name
    // without it travels unchanged.
    r.replace(QStringLiteral("_in_fcfa"), QStringLiteral("_xof"));
    return {l, r, Kind::Int, ifNull, {}, nullptr};
}
Field boolean(const char* local, IfNull ifNull) {
    return {QString::fromLatin1(local), QString::fromLatin1(local), Kind::Bool, ifNull, {}, nullptr};
}
// A missing time is never refused: apply stores the page's current time in seconds instead.
Field dateTime(const char* local) {
    return {QString::fromLatin1(local), QString::fromLatin1(local), Kind::DateTime, IfNull::Now, {}, nullptr};
}
// Stored locally as the index of its name in db::enumNames<E>() and sent as that name; a missing
// name is refused.
template <class E>
Field enumeration(const char* local) {
    return {QString::fromLatin1(local), QString::fromLatin1(local), Kind::Enum, IfNull::Refuse, {},
            &db::enumNames<E>()};
}
// The local column holds the referenced row's id, the cloud key holds that row's uuid.
Field ref(const char* local, const char* table, IfNull ifNull) {
    return {QString::fromLatin1(local),
            QString::fromLatin1(local),
            Kind::Ref,
            ifNull,
            QString::fromLatin1(table),
            nullptr};
}

// The trailing flags are read by apply as insertOnly then stampsActor: movements and audit logs
// are only inserted from the cloud, and orders, payments, expenses and audit logs fill
// created_by_name from created_by.
QList<SyncMapping::Table> buildTables() {
    using T = SyncMapping::Table;
    T categories{QStringLiteral("categories"),
                 QStringLiteral("categories"),
                 {text("name", IfNull::Refuse), integer("sort_order", IfNull::Keep),
                  ref("parent_id", "categories", IfNull::Null), dateTime("created_at")}};
    T products{QStringLiteral("products"),
               QStringLiteral("products"),
               {text("name", IfNull::Refuse), money("price_in_fcfa", IfNull::Refuse),
                ref("category_id", "categories", IfNull::Refuse), boolean("is_available", IfNull::Keep),
                integer("min_stock", IfNull::Keep), text("description", IfNull::Empty),
                money("purchase_price_in_fcfa", IfNull::Zero), integer("kit_size", IfNull::Null),
                money("kit_price_in_fcfa", IfNull::Null), dateTime("created_at")}};
    T tables{QStringLiteral("restaurant_tables"),
             QStringLiteral("restaurant_tables"),
             {text("label", IfNull::Refuse), integer("capacity", IfNull::Keep),
              integer("sort_order", IfNull::Keep), dateTime("created_at")}};
    T orders{QStringLiteral("orders"),
             QStringLiteral("orders"),
             {text("table_label", IfNull::Refuse), enumeration<db::OrderStatus>("status"),
              money("total_in_fcfa", IfNull::Keep), text("client_name", IfNull::Empty),
              text("client_phone", IfNull::Empty), dateTime("created_at"), text("created_by", IfNull::Null)},
             false,
             true};
    T items{QStringLiteral("order_items"),
            QStringLiteral("order_items"),
            {ref("order_id", "orders", IfNull::Refuse), ref("product_id", "products", IfNull::Refuse),
             integer("quantity", IfNull::Keep), money("unit_price_in_fcfa", IfNull::Refuse),
             money("unit_cost_in_fcfa", IfNull::Null), integer("pack_size", IfNull::One),
             text("note", IfNull::Empty)}};
    T payments{QStringLiteral("payments"),
               QStringLiteral("sale_payments"),
               {ref("order_id", "orders", IfNull::Refuse), money("amount_in_fcfa", IfNull::Refuse),
                enumeration<db::PaymentMethod>("method"), text("reference", IfNull::Empty),
                dateTime("paid_at"), text("created_by", IfNull::Null)},
               false,
               true};
    T expenses{QStringLiteral("expenses"),
               QStringLiteral("expenses"),
               {text("label", IfNull::Refuse), money("amount_in_fcfa", IfNull::Refuse),
                enumeration<db::ExpenseCategory>("category"), enumeration<db::PaymentMethod>("method"),
                text("note", IfNull::Empty), dateTime("spent_at"), text("created_by", IfNull::Null)},
               false,
               true};
    T movements{QStringLiteral("stock_movements"),
                QStringLiteral("stock_movements"),
                {ref("product_id", "products", IfNull::Refuse), enumeration<db::StockMovementType>("type"),
                 integer("quantity", IfNull::Refuse), integer("stock_before", IfNull::Refuse),
                 integer("stock_after", IfNull::Refuse), money("unit_cost_in_fcfa", IfNull::Null),
                 dateTime("created_at")},
                true};
    T audit{QStringLiteral("audit_logs"),
            QStringLiteral("audit_logs"),
            {text("action", IfNull::Refuse), text("summary", IfNull::Refuse),
             text("table_label", IfNull::Empty), money("amount_in_fcfa", IfNull::Null),
             text("created_by", IfNull::Null), dateTime("created_at")},
            true,
            true};
    // The order every loop visits them: referenced rows before the rows that name them.
    return {categories, products, tables, orders, items, payments, expenses, movements, audit};
}

// Column 0 is the uuid and field i is column i + 1, which toRemote relies on; restaurant_tables
// gives SELECT uuid, label, capacity, sort_order, created_at FROM restaurant_tables WHERE id = ?.
QString selectSql(const SyncMapping::Table& t) {
    QStringList cols{QStringLiteral("uuid")};
    for (const Field& f : t.fields)
        cols << f.local;
    return QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(cols.join(QStringLiteral(", ")), t.local);
}

// Empty both when no row has that id and when its uuid is still NULL.
std::optional<QString> uuidOf(Connection& c, const QString& table, qint64 id) {
    db::Statement s = c.prepare(QStringLiteral("SELECT uuid FROM %1 WHERE id = ?").arg(table));
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return s.optText(0);
}

// Throws SyncDataError naming the cloud table and key with the value: the string itself, "vide"
// when null or absent, "?" for any other JSON type.
[[noreturn]] void refuse(const SyncMapping::Table& t, const Field& f, const QJsonValue& v) {
    const QString shown =
        v.isString() ? v.toString()
                     : (v.isNull() || v.isUndefined() ? QStringLiteral("vide") : QStringLiteral("?"));
    throw SyncDataError(QStringLiteral("Donnée reçue invalide : %1.%2 (%3)").arg(t.remote, f.remote, shown));
}

std::optional<qint64> readInt(const QJsonValue& v) {
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (!std::isfinite(d)) return std::nullopt;
        const qint64 exact = v.toInteger(std::numeric_limits<qint64>::min());
        if (exact != std::numeric_limits<qint64>::min()) return exact;
        return static_cast<qint64>(std::llround(d));
    }
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        if (ok) return n;
    }
    return std::nullopt;
}

// The local id of a row by its uuid, from `ids` when given.
std::optional<qint64> idOf(Connection& c, const QString& table, const QString& uuid,
                           const QHash<QString, qint64>* ids) {
    // With a map, only the map is asked: it holds the table being pulled while its uuid index is
    // set aside, so a miss there means no such row.
    if (ids) {
        const auto it = ids->constFind(uuid);
        return it == ids->constEnd() ? std::nullopt : std::optional<qint64>(*it);
    }
    return c.queryInt(QStringLiteral("SELECT id FROM %1 WHERE uuid = ?").arg(table), uuid);
}

} // namespace

// Built once on first use; the function-local static makes that initialisation thread-safe, and
// callers keep references into it.
const QList<SyncMapping::Table>& SyncMapping::tables() {
    static const QList<Table> all = buildTables();
    return all;
}

// Linear search; an unknown name throws std::invalid_argument.
const SyncMapping::Table& SyncMapping::table(const QString& local) {
    for (const Table& t : tables())
        if (t.local == local) return t;
    throw std::invalid_argument("unknown synchronised table");
}

// Empty when the row is gone or has no uuid yet, and the push then forgets its journal entries. A
// NULL column is sent as JSON null whatever the field's IfNull rule, since those rules only govern
// pulled rows.
std::optional<QJsonObject> SyncMapping::toRemote(Connection& c, const Table& t, qint64 localId,
                                                 const QString& workspaceId) {
    db::Statement s = c.prepare(selectSql(t));
    s.bind(1, localId);
    if (!s.step()) return std::nullopt;
    const std::optional<QString> uuid = s.optText(0);
    if (!uuid || uuid->isEmpty()) return std::nullopt;
    QJsonObject row{{QStringLiteral("id"), *uuid},
                    {QStringLiteral("workspace_id"), workspaceId},
                    {QStringLiteral("deleted"), false}};
    for (int i = 0; i < t.fields.size(); ++i) {
        const Field& f = t.fields[i];
        const int col = i + 1;
        if (s.isNull(col)) {
            row.insert(f.remote, QJsonValue::Null);
            continue;
        }
        switch (f.kind) {
        case Kind::Text:
            row.insert(f.remote, s.text(col));
            break;
        case Kind::Int:
            row.insert(f.remote, s.int64(col));
            break;
        case Kind::Bool:
            row.insert(f.remote, s.int64(col) != 0);
            break;
        case Kind::DateTime:
            // Local times are whole seconds; SyncTime::toCloud takes milliseconds.
            row.insert(f.remote, SyncTime::toCloud(s.int64(col) * 1000));
            break;
        case Kind::Enum: {
            const qint64 index = s.int64(col);
            // An index outside the names list throws instead of sending a value no device could
            // map back.
            if (index < 0 || index >= f.names->size())
                throw SyncDataError(QStringLiteral("Valeur locale inconnue : %1.%2").arg(t.local, f.local));
            row.insert(f.remote, f.names->at(index));
            break;
        }
        case Kind::Ref: {
            const std::optional<QString> refUuid = uuidOf(c, f.refTable, s.int64(col));
            if (!refUuid || refUuid->isEmpty()) {
                // A product may travel without its category; every other reference is needed
                // for the row to mean anything on the other devices.
                if (t.local != u"products") return std::nullopt;
                row.insert(f.remote, QJsonValue::Null);
            } else {
                row.insert(f.remote, *refUuid);
            }
            break;
        }
        }
    }
    return row;
}

// Returns true when the row was written or deleted, false when it was skipped; malformed data
// throws SyncDataError, leaving the page's transaction uncommitted.
bool SyncMapping::apply(Connection& c, const Table& t, const QJsonObject& row, ApplyState& state) {
    const QString uuid = row.value(QStringLiteral("id")).toString();
    if (uuid.isEmpty())
        throw SyncDataError(QStringLiteral("Donnée reçue invalide : %1.id (vide)").arg(t.remote));
    const std::optional<qint64> localId = idOf(c, t.local, uuid, state.ids);
    // The local change wins: the next push overwrites the cloud copy.
    if (localId && state.pendingRowIds.contains(*localId)) return false;

    // A deleted flag outranks every other field; a row unknown here, or one in an insert-only
    // table, is left alone.
    if (row.value(QStringLiteral("deleted")).toBool()) {
        if (!localId || t.insertOnly) return false;
        // The label is read before the delete so the table the order occupied can be recomputed
        // afterwards.
        if (t.local == u"orders") {
            db::Statement s = c.prepare(QStringLiteral("SELECT table_label FROM orders WHERE id = ?"));
            s.bind(1, *localId);
            if (s.step()) state.touchedLabels.insert(s.text(0));
        }
        c.execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(t.local), *localId);
        // Keeps the uuid map in step with the table while its index is set aside.
        if (state.ids) state.ids->remove(uuid);
        return true;
    }
    // Insert-only tables never update a row they already hold.
    if (t.insertOnly && localId) return false;

    // columns and values grow in step, one entry per column written; a Keep field adds neither, so
    // an update leaves that column untouched and an insert omits it.
    QStringList columns;
    QList<SqlValue> values;
    columns.reserve(t.fields.size() + 3);
    values.reserve(t.fields.size() + 3);
    qint64 movementQuantity = 0;
    qint64 movementProduct = 0;
    for (const Field& f : t.fields) {
        const QJsonValue v = row.value(f.remote);
        if (v.isNull() || v.isUndefined()) {
            switch (f.ifNull) {
            case IfNull::Null:
                values << SqlValue{};
                break;
            case IfNull::Empty:
                values << SqlValue{QString()};
                break;
            case IfNull::Zero:
                values << SqlValue{qint64(0)};
                break;
            case IfNull::One:
                values << SqlValue{qint64(1)};
                break;
            case IfNull::Now:
                values << SqlValue{state.nowSeconds};
                break;
            case IfNull::Keep:
                continue;
            case IfNull::Refuse:
                // A missing required reference skips the row like an unresolved one; any other
                // missing required value throws.
                if (f.kind == Kind::Ref) return false; // a reference this row cannot do without
                refuse(t, f, v);
            }
            columns << f.local;
            continue;
        }
        switch (f.kind) {
        case Kind::Text:
            if (!v.isString()) refuse(t, f, v);
            values << SqlValue{v.toString()};
            break;
        case Kind::Int: {
            const std::optional<qint64> n = readInt(v);
            if (!n) refuse(t, f, v);
            values << SqlValue{*n};
            // Kept for stock movements, whose insert adds it to the product's stock.
            if (f.local == u"quantity") movementQuantity = *n;
            break;
        }
        case Kind::Bool:
            if (!v.isBool()) refuse(t, f, v);
            values << SqlValue{qint64(v.toBool() ? 1 : 0)};
            break;
        case Kind::DateTime: {
            const std::optional<qint64> ms = SyncTime::parse(v.toString());
            if (!ms) refuse(t, f, v);
            // Milliseconds to whole seconds rounded down, also before 1970: 1500 gives 1, -1500
            // gives -((1500 + 999) / 1000) = -2.
            values << SqlValue{*ms >= 0 ? *ms / 1000 : -((-*ms + 999) / 1000)};
            break;
        }
        case Kind::Enum: {
            const qsizetype index = f.names->indexOf(v.toString());
            if (!v.isString() || index < 0) refuse(t, f, v);
            values << SqlValue{qint64(index)};
            break;
        }
        case Kind::Ref: {
            const QString refUuid = v.toString();
            std::optional<qint64> target;
            // Self-references (a category's parent) use the page's lookup, so a parent inserted
            // earlier in the same page is found; the engine sorts top-level categories first for
            // this.
            if (f.refTable == t.local) {
                target = idOf(c, t.local, refUuid, state.ids); // may be a row of this very page
            } else {
                // References to other tables are cached per page in knownRefs and looked up
                // without the uuid map, which only covers the table being pulled.
                QHash<QString, qint64>& known = state.knownRefs[f.refTable];
                if (const auto it = known.constFind(refUuid); it != known.constEnd())
                    target = *it;
                else if ((target = idOf(c, f.refTable, refUuid, nullptr)))
                    known.insert(refUuid, *target);
            }
            if (!target) return false; // not known here (yet)
            values << SqlValue{*target};
            if (f.local == u"product_id") movementProduct = *target;
            break;
        }
        }
        columns << f.local;
    }

    // An order marks its table label for the occupancy recompute and keeps the cloud's updated_at,
    // in seconds, when it parses.
    if (t.local == u"orders") {
        state.touchedLabels.insert(row.value(QStringLiteral("table_label")).toString());
        if (const std::optional<qint64> ms =
                SyncTime::parse(row.value(QStringLiteral("updated_at")).toString())) {
            columns << QStringLiteral("updated_at");
            values << SqlValue{*ms / 1000};
        }
    }
    // created_by holds a staff member's remote id, and the matching app_users name is stored
    // beside it. Misses are cached too, so each id costs at most one query per page; an unknown id
    // leaves created_by_name unset.
    if (t.stampsActor) {
        const QJsonValue by = row.value(QStringLiteral("created_by"));
        if (by.isString()) {
            const QString remoteId = by.toString();
            auto it = state.staffNames.find(remoteId);
            if (it == state.staffNames.end()) {
                db::Statement s = c.prepare(QStringLiteral("SELECT name FROM app_users WHERE remote_id = ?"));
                s.bind(1, remoteId);
                it = state.staffNames.insert(remoteId,
                                             s.step() ? std::optional<QString>(s.text(0)) : std::nullopt);
            }
            if (it.value()) {
                columns << QStringLiteral("created_by_name");
                values << SqlValue{*it.value()};
            }
        }
    }

    // An update sets only the collected columns and leaves the row's uuid as it is.
    if (localId) {
        QStringList sets;
        for (const QString& col : columns)
            sets << col + QStringLiteral(" = ?");
        db::Statement s =
            c.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(t.local, sets.join(u", ")));
        int i = 0;
        for (const SqlValue& v : values)
            s.bind(++i, v);
        s.bind(++i, *localId);
        s.run();
    } else {
        // A new row takes the cloud uuid as its identity on this device.
        columns << QStringLiteral("uuid");
        values << SqlValue{uuid};
        QStringList marks(columns.size(), QStringLiteral("?"));
        db::Statement s = c.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(t.local, columns.join(u", "), marks.join(u", ")));
        int i = 0;
        for (const SqlValue& v : values)
            s.bind(++i, v);
        s.run();
        // Recorded so later rows of this page, such as sub-categories naming this one, find it
        // through the map.
        if (state.ids) state.ids->insert(uuid, c.lastInsertRowId());
        // The stock change is applied only when a movement is first inserted; movements are
        // insert-only, so a re-pulled movement never adds it again.
        if (t.local == u"stock_movements")
            c.execute(QStringLiteral("UPDATE products SET stock_quantity = stock_quantity + ? WHERE id = ?"),
                      movementQuantity, movementProduct);
    }
    return true;
}

} // namespace sovaliko::sync
