#pragma once

#include "db/AppDatabase.h"
#include "db/LiveQuery.h"
#include "reports/DailyReport.h"
#include "reports/ProfitReport.h"
#include "reports/StockPotential.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QPair>

#include <memory>

namespace sovaliko::state {

// The service-graph entries of the reports. Watched computations are shared while a screen
// holds them and dropped when the last holder lets go; a new request recomputes.
class ReportProviders {
public:
    explicit ReportProviders(db::AppDatabase& database) : _database(database) {}

    // The daily report of one day: a one-shot snapshot, rebuilt only when asked again.
    QCoro::Task<reports::DailyReport> dailyReportProvider(QDate day) {
        return reports::buildDailyReport(_database, day);
    }
    // The profit report of [start, end), recomputed after every committed change of the orders and
    // their lines, the products or the expenses.
    std::shared_ptr<db::LiveQuery<reports::ProfitReport>> profitReportProvider(const QDateTime& start,
                                                                               const QDateTime& end);
    // The value of the stock, recomputed when the products change.
    std::shared_ptr<db::LiveQuery<reports::StockPotential>> stockPotentialProvider();

    static const QStringList& profitTables();

private:
    db::AppDatabase& _database;
    QHash<QPair<qint64, qint64>, std::weak_ptr<db::LiveQuery<reports::ProfitReport>>> _profit;
    std::weak_ptr<db::LiveQuery<reports::StockPotential>> _stock;
};

} // namespace sovaliko::state
