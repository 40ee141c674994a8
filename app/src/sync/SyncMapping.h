#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <stdexcept>

namespace sovaliko::db {
class Connection;
}

namespace sovaliko::sync {

// A pulled row the device cannot take (unknown enumeration name, missing required value). It is
// not a cloud failure: it fails the page and reaches the caller unchanged.
class SyncDataError : public std::runtime_error {
public:
    explicit SyncDataError(const QString& message)
        : std::runtime_error(message.toStdString()), _message(message) {}
    const QString& message() const { return _message; }

private:
    QString _message;
};

// How each synchronised table travels: local columns ⇄ cloud columns, references as the
// referenced row's uuid, enumerations by name, money "_in_fcfa" ⇄ "_xof", date-times as UTC texts.
class SyncMapping {
public:
    enum class Kind { Text, Int, Bool, DateTime, Enum, Ref };
    // What a null cloud value becomes locally.
    enum class IfNull {
        Null,   // written as NULL (the column allows it)
        Empty,  // ""
        Zero,   // 0
        One,    // 1
        Keep,   // not written: the column's default on insert, unchanged on update
        Now,    // the current time (date-times)
        Refuse, // the page fails: the value is required
    };
    struct Field {
        QString local;
        QString remote;
        Kind kind;
        IfNull ifNull;
        QString refTable;         // Kind::Ref
        const QStringList* names; // Kind::Enum: the value names in stored order
    };
    struct Table {
        QString local;
        QString remote;
        QList<Field> fields;
        bool insertOnly = false;  // stock movements and audit entries are never changed once made
        bool stampsActor = false; // created_by travels, created_by_name is looked up locally
    };

    static const QList<Table>& tables();
    static const Table& table(const QString& local);

    // What one page of pulled rows brought about, beyond the rows themselves.
    struct ApplyState {
        QSet<qint64> pendingRowIds; // rows of this table with unsent journal entries
        QSet<QString> touchedLabels;
        QHash<QString, std::optional<QString>> staffNames; // remote id → local name
        qint64 nowSeconds = 0;
        // uuid → local id of this table, kept here instead of in the uuid index while a first pull
        // has that index set aside; null when the index answers.
        QHash<QString, qint64>* ids = nullptr;
        // Rows of other tables referenced earlier in the page (table → uuid → local id): a page
        // only writes its own table, and a sale's lines all name the same order.
        QHash<QString, QHash<QString, qint64>> knownRefs;
    };

    // The cloud row for a local row, or nullopt when there is none to send (row gone, no uuid, a
    // required reference without uuid).
    static std::optional<QJsonObject> toRemote(db::Connection& c, const Table& t, qint64 localId,
                                               const QString& workspaceId);
    // Writes one pulled row into the local table; false when it was skipped.
    static bool apply(db::Connection& c, const Table& t, const QJsonObject& row, ApplyState& state);
};

} // namespace sovaliko::sync
