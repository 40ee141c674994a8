#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace sovaliko::db {

// One column of the declared schema: its SQL definition and the checks made on insert records.
struct ColumnDef {
    QString name;
    QString definition; // type and constraints, as in CREATE TABLE and ALTER TABLE ADD COLUMN
    bool required;      // an insert record must supply it (no default, not nullable)
    int maxLength;      // > 0: a text of length 1..maxLength
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    const ColumnDef* column(const QString& name) const;
};

// The twelve tables of the current schema (version 17), in declaration order, columns in order.
// Creation, upgrades, the fixtures of older versions and the record checks all read this.
class SchemaTables {
public:
    static const QList<TableDef>& all();
    static const TableDef& table(const QString& name);
    // CREATE TABLE with every column except `omitted` (used to rebuild older versions in tests).
    static QString createSql(const TableDef& table, const QSet<QString>& omitted = {});
    static QString addColumnSql(const QString& table, const QString& column);
};

} // namespace sovaliko::db
