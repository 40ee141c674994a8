#pragma once

// The sync journal kept inside the database: the flags table, the uuid indexes, the three
// triggers per synchronised table that fill sync_outbox, and the one-off set-up steps.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace sovaliko::db {

class Connection;

// Local table name → cloud table name, in the order every sync loop visits them.
const QList<QPair<QString, QString>>& syncedTables();

// Columns whose update is journalled; empty means every column.
QStringList syncWatchedColumns(const QString& table);

// DROP and CREATE statements of the three triggers of `table`, watching `watchedColumns`
// (every column when empty).
QStringList syncTriggerStatements(const QString& table, const QStringList& watchedColumns);

void createSyncFlags(Connection& c);
void createSyncIndexes(Connection& c);
// The unique uuid index of one synchronised table, set aside while a first pull writes many rows
// and built again once they are in (see the sync engine).
void createSyncIndex(Connection& c, const QString& table);
void dropSyncIndex(Connection& c, const QString& table);
void createSyncTriggers(Connection& c);
void enqueueAllExisting(Connection& c);
void reconcileStockMovements(Connection& c);
void setApplyingRemote(Connection& c, bool applying);

} // namespace sovaliko::db
