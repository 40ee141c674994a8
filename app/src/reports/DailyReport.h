#pragma once

#include "db/AppDatabase.h"
#include "db/Connection.h"
#include "db/Rows.h"
#include "reports/ProfitReport.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

namespace sovaliko::reports {

// One product sold on the day.
struct SoldItem {
    QString name;        // empty when missing
    qint64 quantity = 0; // units
    qint64 amount = 0;
    bool operator==(const SoldItem&) const = default;
};

// An order and what has been paid against it so far (any date).
struct OrderBalance {
    db::Order order;
    qint64 paid = 0;
    // Clamped to 0 … total: an overpaid order owes nothing, a negative payment total never raises
    // it above the total.
    qint64 remaining() const {
        return std::clamp<qint64>(order.totalInFcfa - paid, 0, std::max<qint64>(order.totalInFcfa, 0));
    }
    // "Awa (Table 3)" or the table label alone.
    QString creditName() const;
};

// One person's takings of the day.
struct CashierTotal {
    QString name;
    qint64 cash = 0;
    qint64 mobile = 0; // every method other than cash
    qint64 count = 0;
    qint64 total() const { return cash + mobile; }
    bool operator==(const CashierTotal&) const = default;
};

// The day's figures, as read once from the database; every figure is derived from the lists.
class DailyReport {
public:
    DailyReport() = default;
    DailyReport(QDate day, QList<db::Order> orders, QList<db::Payment> payments, QList<SoldItem> soldItems,
                QList<OrderBalance> openOrders, QList<OrderBalance> creditsOfDay,
                QList<OrderBalance> allCredits, QList<db::Expense> expenses, ProfitReport profit);

    QDate day;
    QList<db::Order> orders;     // created on the day, in creation order
    QList<db::Payment> payments; // paid on the day, in payment-time order
    QSet<qint64> orderIds;       // ids of `orders`
    QList<SoldItem> soldItems;
    QList<OrderBalance> openOrders;   // served orders of the day
    QList<OrderBalance> creditsOfDay; // credits created on the day still owing
    QList<OrderBalance> allCredits;   // every credit still owing
    QList<db::Expense> expenses;      // spent on the day
    ProfitReport profit;

    QList<db::Order> validOrders() const;
    qint64 salesCount() const;
    qint64 revenue() const;
    qint64 averageBasket() const;
    qint64 countByStatus(db::OrderStatus status) const;
    qint64 cashed() const;
    qint64 cash() const;
    qint64 mobile() const { return cashed() - cash(); }
    qint64 creditRepayments() const;
    QList<CashierTotal> byCashier() const;
    qint64 expensesTotal() const;
    qint64 cashExpenses() const;
    qint64 cashInDrawer() const { return cash() - cashExpenses(); }
    qint64 itemsQuantity() const;
    qint64 itemsAmount() const;
    qint64 openTotal() const;
    qint64 creditsOfDayTotal() const;
    qint64 allCreditsTotal() const;
    qint64 netProfit() const { return profit.netProfit(); }
};

// The day runs from local midnight of `day` (included) to the next local midnight (excluded).
// The statements run one after another outside a transaction: a snapshot of the moment.
DailyReport buildDailyReport(db::Connection& c, const QDate& day);
QCoro::Task<DailyReport> buildDailyReport(db::AppDatabase& database, QDate day);

extern const char* const kSoldItemsSql;

} // namespace sovaliko::reports
