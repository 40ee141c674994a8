/*
 * Builds the query part of a table request. The table name and every column name must match a
 * lowercase identifier pattern, or construction throws. Filters are stored as `column=op.value`
 * with the operator and value percent-encoded. `queryString` joins select, filters, order, offset
 * and limit in that order, while `filterString` gives the filters alone.
 */
#include "cloud/TableQuery.h"

#include <QRegularExpression>
#include <QUrl>

#include <stdexcept>

namespace sovaliko::cloud {

namespace {

QString encode(const QString& value) {
    // Letters, digits and "-._~" pass unchanged and everything else is percent-encoded, so "eq.a
    // b" becomes "eq.a%20b".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Inside an `in.(…)` list, a value holding a separator would split or end the list: such values
// travel in double quotes with `"` and `\` escaped.
QString listItem(const QString& value) {
    static const QRegularExpression reserved(QString::fromUtf8(R"re([,.:()"\\\s])re"));
    // An empty value is quoted as well, so it reads as "" instead of vanishing from the list.
    if (!value.isEmpty() && !value.contains(reserved)) return value;
    QString escaped = value;
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled again. For example, x"y becomes "x\"y".
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

void TableQuery::checkName(const QString& name) {
    // A name starts with a lowercase letter or underscore and has at most 63 characters in all;
    // uppercase, dots and spaces are rejected.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!plain.match(name).hasMatch())
        throw std::invalid_argument("not a table or column name: " + name.toStdString());
}

TableQuery::TableQuery(QString table) : _table(std::move(table)) {
    checkName(_table);
}

TableQuery& TableQuery::select(QString columns) {
    // "*" skips the check. For "id, name", each part is checked after trimming, but the original
    // text, spaces included, is what gets sent.
    if (columns != u"*") {
        for (const QString& c : columns.split(QLatin1Char(',')))
            checkName(c.trimmed());
    }
    _select = std::move(columns);
    return *this;
}

TableQuery& TableQuery::_filter(const QString& column, const QString& op, const QString& value) {
    checkName(column);
    // For example, `eq("id", "7")` stores "id=eq.7".
    _filters << column + QLatin1Char('=') + encode(op + QLatin1Char('.') + value);
    return *this;
}

TableQuery& TableQuery::eq(const QString& column, const QString& value) {
    return _filter(column, QStringLiteral("eq"), value);
}
TableQuery& TableQuery::gt(const QString& column, const QString& value) {
    return _filter(column, QStringLiteral("gt"), value);
}
TableQuery& TableQuery::gte(const QString& column, const QString& value) {
    return _filter(column, QStringLiteral("gte"), value);
}

TableQuery& TableQuery::in(const QString& column, const QStringList& values) {
    QStringList items;
    items.reserve(values.size());
    for (const QString& v : values)
        items << listItem(v);
    // `["a", "b c"]` becomes in.(a,"b c") before encoding.
    return _filter(column, QStringLiteral("in"),
                   QLatin1Char('(') + items.join(QLatin1Char(',')) + QLatin1Char(')'));
}

TableQuery& TableQuery::order(const QString& column, bool ascending, bool nullsLast) {
    checkName(column);
    QString key = column + (ascending ? QStringLiteral(".asc") : QStringLiteral(".desc"));
    // For example, `order("created_at", false, true)` gives "created_at.desc.nullslast".
    if (nullsLast) key += QStringLiteral(".nullslast");
    _order << key;
    return *this;
}

TableQuery& TableQuery::offset(qint64 n) {
    if (n < 0) throw std::invalid_argument("negative offset");
    _offset = n;
    return *this;
}

TableQuery& TableQuery::limit(qint64 n) {
    // A limit below 1 is refused, so a stored limit of 0 or more always comes from this check or
    // an offset call.
    if (n < 1) throw std::invalid_argument("limit below 1");
    _limit = n;
    return *this;
}

QString TableQuery::filterString() const {
    return _filters.join(QLatin1Char('&'));
}

QString TableQuery::queryString() const {
    QStringList parts;
    // An empty select is left out of the query.
    if (!_select.isEmpty()) parts << QStringLiteral("select=") + encode(_select);
    parts << _filters;
    if (!_order.isEmpty()) parts << QStringLiteral("order=") + encode(_order.join(QLatin1Char(',')));
    // Offset and limit are written only when they are 0 or more.
    if (_offset >= 0) parts << QStringLiteral("offset=") + QString::number(_offset);
    if (_limit >= 0) parts << QStringLiteral("limit=") + QString::number(_limit);
    return parts.join(QLatin1Char('&'));
}

} // namespace sovaliko::cloud
