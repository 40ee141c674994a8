/*
 * Hands out the report computations for the screens. Watched queries are kept through weak
 * pointers, so one query is shared while any holder keeps it. Once the last holder releases it,
 * the next request builds a new one.
 */
#include "state/ReportProviders.h"

namespace sovaliko::state {

// These are the tables whose changes make the profit query run again.
const QStringList& ReportProviders::profitTables() {
    static const QStringList tables{QStringLiteral("orders"), QStringLiteral("order_items"),
                                    QStringLiteral("products"), QStringLiteral("expenses")};
    return tables;
}

std::shared_ptr<db::LiveQuery<reports::ProfitReport>>
ReportProviders::profitReportProvider(const QDateTime& start, const QDateTime& end) {
    // The key is in whole seconds, so two ranges whose ends differ by less than a second share the
    // query made first.
    const QPair<qint64, qint64> key{start.toSecsSinceEpoch(), end.toSecsSinceEpoch()};
    if (auto held = _profit.value(key).lock()) return held;
    // Forget the ranges no screen watches any more.
    for (auto it = _profit.begin(); it != _profit.end();)
        it = it->expired() ? _profit.erase(it) : std::next(it);
    // start and end are captured by value, so each recomputation uses the range this query was
    // made for.
    auto query = std::make_shared<db::LiveQuery<reports::ProfitReport>>(
        _database, profitTables(),
        [start, end](db::Connection& c) { return reports::buildProfitReport(c, start, end); });
    _profit.insert(key, query);
    return query;
}

std::shared_ptr<db::LiveQuery<reports::StockPotential>> ReportProviders::stockPotentialProvider() {
    // The stock query has no parameters, so one weak pointer is enough to share it.
    if (auto held = _stock.lock()) return held;
    auto query = std::make_shared<db::LiveQuery<reports::StockPotential>>(
        _database, QStringList{QStringLiteral("products")}, [](db::Connection& c) {
            // Products are read in name order, with id breaking ties, so equal names always come
            // back in the same order.
            db::Statement s =
                c.prepare(QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("products")) +
                          QStringLiteral(" FROM products ORDER BY name, id"));
            QList<db::Product> products;
            while (s.step())
                products.append(db::Product::read(s));
            return reports::StockPotential::of(products);
        });
    _stock = query;
    return query;
}

} // namespace sovaliko::state
