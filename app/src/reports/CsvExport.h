#pragma once

#include "db/Connection.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

#include <optional>

namespace sovaliko::reports {

// One business table as CSV (RFC 4180: comma-separated, CRLF line ends, fields quoted when they
// hold a comma, a quote or a line break; UTF-8; a header row of column names). Date-time
// columns are written as local ISO 8601 ("2025-03-03T14:05:00").
class CsvExport {
public:
    // orders, order_items, payments, expenses, products, stock_movements, audit_logs.
    static const QStringList& tables();
    // Rows of `table` whose date lies in the local days from `from` to `to`, both included
    // (order lines by their order's creation date). Throws std::invalid_argument for a table
    // that is not exported.
    static QByteArray exportTable(db::Connection& c, const QString& table,
                                  std::optional<QDate> from = std::nullopt,
                                  std::optional<QDate> to = std::nullopt);
    static QString field(const QString& value);
};

} // namespace sovaliko::reports
