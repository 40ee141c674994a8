#pragma once

#include <QString>
#include <QStringList>

namespace sovaliko::cloud {

// A request on one cloud table, in the REST convention the service speaks: filters
// (`col=eq.v`, `gt`, `gte`, `in.(a,b)`), ordering, offset and limit. Table and column names come
// from code, never from outside input, and are checked; values are percent-encoded.
class TableQuery {
public:
    explicit TableQuery(QString table);

    TableQuery& select(QString columns = QStringLiteral("*"));
    TableQuery& eq(const QString& column, const QString& value);
    TableQuery& gt(const QString& column, const QString& value);
    TableQuery& gte(const QString& column, const QString& value);
    TableQuery& in(const QString& column, const QStringList& values);
    // Called again, adds a further sort key after the previous ones.
    TableQuery& order(const QString& column, bool ascending = true, bool nullsLast = false);
    TableQuery& offset(qint64 n);
    TableQuery& limit(qint64 n);

    const QString& table() const { return _table; }
    // The whole query string (already percent-encoded), for reads.
    QString queryString() const;
    // The filters alone, for updates.
    QString filterString() const;

    // Throws std::invalid_argument when `name` is not a plain lower-case identifier.
    static void checkName(const QString& name);

private:
    TableQuery& _filter(const QString& column, const QString& op, const QString& value);

    QString _table;
    QString _select;
    QStringList _filters; // encoded "col=op.value"
    QStringList _order;
    qint64 _offset = -1;
    qint64 _limit = -1;
};

} // namespace sovaliko::cloud
