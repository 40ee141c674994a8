/*
 * Writes one business table as CSV text for an optional range of local days. The table name is
 * first matched against a fixed list, so only known names and their date columns reach the SQL,
 * and the date bounds are bound as parameters. Each row is then written column by column as empty,
 * ISO date-time or quoted text, and the result is returned as UTF-8 bytes.
 */
#include "reports/CsvExport.h"

#include "db/Rows.h"

#include <QDateTime>

#include <stdexcept>

namespace sovaliko::reports {

namespace {
struct Exported {
    const char* table;
    // The alias is "t" for the table itself and "o" for order_items, whose rows are dated by their
    // joined order.
    const char* dateColumn; // the column the day range filters on
};
// Table names come from this list only: nothing typed by the user reaches the SQL text.
constexpr Exported kExported[] = {
    {"orders", "t.created_at"},     {"order_items", "o.created_at"}, {"payments", "t.paid_at"},
    {"expenses", "t.spent_at"},     {"products", "t.created_at"},    {"stock_movements", "t.created_at"},
    {"audit_logs", "t.created_at"},
};
} // namespace

const QStringList& CsvExport::tables() {
    static const QStringList names = [] {
        QStringList n;
        for (const auto& e : kExported)
            n << QString::fromLatin1(e.table);
        return n;
    }();
    return names;
}

QString CsvExport::field(const QString& value) {
    // Quoting happens only when needed: the text a"b becomes "a""b", and plain text is written as
    // it is.
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray CsvExport::exportTable(db::Connection& c, const QString& table, std::optional<QDate> from,
                                  std::optional<QDate> to) {
    const Exported* e = nullptr;
    for (const auto& candidate : kExported)
        if (table == QLatin1String(candidate.table)) e = &candidate;
    // The check runs before any SQL is built, so an unknown name never reaches prepare.
    if (!e) throw std::invalid_argument(QStringLiteral("Table inconnue : %1").arg(table).toStdString());

    QString sql = QStringLiteral("SELECT ") + db::columnsOf(table, QStringLiteral("t")) +
                  QStringLiteral(" FROM ") + table + QStringLiteral(" t");
    // Only order_items needs the join, because its dateColumn refers to alias "o".
    if (table == u"order_items") sql += QStringLiteral(" JOIN orders o ON o.id = t.order_id");
    QStringList where;
    if (from) where << QString::fromLatin1(e->dateColumn) + QStringLiteral(" >= ?");
    if (to) where << QString::fromLatin1(e->dateColumn) + QStringLiteral(" < ?");
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY t.id");

    db::Statement s = c.prepare(sql);
    // Placeholders are numbered in the order they appear in the text, so "to" is parameter 1 when
    // there is no "from".
    int i = 0;
    if (from) s.bind(++i, QDateTime(*from, QTime(0, 0)));
    // The end bound is the next day's midnight, excluded: from = to = day D covers D 00:00 up to,
    // but not including, D+1 00:00.
    if (to) s.bind(++i, QDateTime(to->addDays(1), QTime(0, 0)));

    QByteArray out;
    const int columns = s.columnCount();
    QStringList header;
    for (int col = 0; col < columns; ++col)
        header << field(s.columnName(col));
    out += header.join(QLatin1Char(',')).toUtf8() + "\r\n";
    while (s.step()) {
        QStringList row;
        for (int col = 0; col < columns; ++col) {
            if (s.isNull(col)) {
                row << QString();
            } else if (s.columnName(col).endsWith(QStringLiteral("_at"))) {
                row << s.dateTime(col).toString(Qt::ISODate);
            } else {
                row << field(s.text(col));
            }
        }
        out += row.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return out;
}

} // namespace sovaliko::reports
