/*
 * Gathers one local day's activity into a DailyReport and derives its totals from the stored
 * lists. buildDailyReport runs a few queries on one connection: the day's orders, the day's
 * payments, products sold, every credit and the payments of every order whose balance is shown,
 * then expenses and profit. It then splits the orders into open balances, all unpaid credits and
 * the credits created that day. The report's methods only sum or filter those lists and run no SQL
 * of their own.
 */
#include "reports/DailyReport.h"

#include "db/Enums.h"
#include "reports/ExpenseTotals.h"

#include <QHash>

#include <algorithm>

namespace sovaliko::reports {

using db::Connection;
using db::OrderStatus;
using db::PaymentMethod;

// Quantity counts units (order quantity × pack size) while amount uses quantity × unit price;
// lines of cancelled orders are left out, and the biggest amount comes first.
const char* const kSoldItemsSql = "SELECT p.name, SUM(i.quantity * i.pack_size) AS qty,"
                                  " SUM(i.quantity * i.unit_price_in_fcfa) AS amount"
                                  " FROM order_items i"
                                  " JOIN orders o ON o.id = i.order_id"
                                  " JOIN products p ON p.id = i.product_id"
                                  " WHERE o.created_at >= ? AND o.created_at < ? AND o.status <> ?"
                                  " GROUP BY i.product_id, p.name"
                                  " ORDER BY amount DESC";

// An order with no client name shows its table label alone; otherwise the label follows the name:
// "Awa (Table 3)".
QString OrderBalance::creditName() const {
    if (order.clientName.isEmpty()) return order.tableLabel;
    return order.clientName + QStringLiteral(" (") + order.tableLabel + QLatin1Char(')');
}

DailyReport::DailyReport(QDate d, QList<db::Order> o, QList<db::Payment> p, QList<SoldItem> s,
                         QList<OrderBalance> open, QList<OrderBalance> ofDay, QList<OrderBalance> all,
                         QList<db::Expense> e, ProfitReport pr)
    : day(d), orders(std::move(o)), payments(std::move(p)), soldItems(std::move(s)),
      openOrders(std::move(open)), creditsOfDay(std::move(ofDay)), allCredits(std::move(all)),
      expenses(std::move(e)), profit(std::move(pr)) {
    // orderIds lets creditRepayments tell payments for today's orders from payments for older
    // ones.
    for (const auto& order : orders)
        orderIds.insert(order.id);
}

// Only cancelled orders are dropped; credits and open orders still count as sales.
QList<db::Order> DailyReport::validOrders() const {
    QList<db::Order> out;
    for (const auto& o : orders)
        if (o.status != OrderStatus::cancelled) out.append(o);
    return out;
}

qint64 DailyReport::salesCount() const {
    return validOrders().size();
}

qint64 DailyReport::revenue() const {
    qint64 s = 0;
    for (const auto& o : orders)
        if (o.status != OrderStatus::cancelled) s += o.totalInFcfa;
    return s;
}

// Guards the division when no valid order exists, so an empty day gives 0.
qint64 DailyReport::averageBasket() const {
    const qint64 n = salesCount();
    if (n == 0) return 0;
    return divideRounded(revenue(), n);
}

qint64 DailyReport::countByStatus(OrderStatus status) const {
    return std::count_if(orders.begin(), orders.end(), [&](const auto& o) { return o.status == status; });
}

// Every payment dated that day, including repayments of credits opened on earlier days.
qint64 DailyReport::cashed() const {
    qint64 s = 0;
    for (const auto& p : payments)
        s += p.amountInFcfa;
    return s;
}

qint64 DailyReport::cash() const {
    qint64 s = 0;
    for (const auto& p : payments)
        if (p.method == PaymentMethod::cash) s += p.amountInFcfa;
    return s;
}

// A payment dated that day on an order created another day counts here: 5000 paid today on an
// older order adds 5000.
qint64 DailyReport::creditRepayments() const {
    qint64 s = 0;
    for (const auto& p : payments)
        if (!orderIds.contains(p.orderId)) s += p.amountInFcfa;
    return s;
}

// Payments are grouped by the name of the person who entered them, with a missing name grouped
// under "Non renseigné". The hash maps each name to its slot in totals, and the stable sort puts
// the largest total first while equal totals keep the order in which their names first appeared.
QList<CashierTotal> DailyReport::byCashier() const {
    QList<CashierTotal> totals;
    QHash<QString, qsizetype> index;
    for (const auto& p : payments) {
        const QString name = p.createdByName.value_or(QStringLiteral("Non renseigné"));
        auto it = index.constFind(name);
        qsizetype i;
        if (it == index.constEnd()) {
            i = totals.size();
            index.insert(name, i);
            totals.append(CashierTotal{name, 0, 0, 0});
        } else {
            i = *it;
        }
        CashierTotal& t = totals[i];
        t.count += 1;
        (p.method == PaymentMethod::cash ? t.cash : t.mobile) += p.amountInFcfa;
    }
    std::stable_sort(totals.begin(), totals.end(),
                     [](const auto& a, const auto& b) { return a.total() > b.total(); });
    return totals;
}

qint64 DailyReport::expensesTotal() const {
    qint64 s = 0;
    for (const auto& e : expenses)
        s += e.amountInFcfa;
    return s;
}

qint64 DailyReport::cashExpenses() const {
    qint64 s = 0;
    for (const auto& e : expenses)
        if (e.method == PaymentMethod::cash) s += e.amountInFcfa;
    return s;
}

// Counts units, since each SoldItem quantity already includes the pack size.
qint64 DailyReport::itemsQuantity() const {
    qint64 s = 0;
    for (const auto& i : soldItems)
        s += i.quantity;
    return s;
}

qint64 DailyReport::itemsAmount() const {
    qint64 s = 0;
    for (const auto& i : soldItems)
        s += i.amount;
    return s;
}

namespace {
qint64 sumRemaining(const QList<OrderBalance>& list) {
    qint64 s = 0;
    for (const auto& b : list)
        s += b.remaining();
    return s;
}

// The where text comes only from literals in this file; the values are bound in order to its
// placeholders.
QList<db::Order> readOrders(Connection& c, const QString& where, const auto&... args) {
    db::Statement s =
        c.prepare(QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("orders")) +
                  QStringLiteral(" FROM orders WHERE ") + where + QStringLiteral(" ORDER BY created_at, id"));
    s.bindAll(args...);
    QList<db::Order> out;
    while (s.step())
        out.append(db::Order::read(s));
    return out;
}
} // namespace

qint64 DailyReport::openTotal() const {
    return sumRemaining(openOrders);
}
qint64 DailyReport::creditsOfDayTotal() const {
    return sumRemaining(creditsOfDay);
}
qint64 DailyReport::allCreditsTotal() const {
    return sumRemaining(allCredits);
}

DailyReport buildDailyReport(Connection& c, const QDate& day) {
    // The day runs from local midnight to the next midnight, excluded, as in every query below.
    const QDateTime start(day, QTime(0, 0));
    const QDateTime end(day.addDays(1), QTime(0, 0));

    QList<db::Order> orders = readOrders(c, QStringLiteral("created_at >= ? AND created_at < ?"), start, end);

    QList<db::Payment> payments;
    {
        db::Statement s = c.prepare(
            QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("payments")) +
            QStringLiteral(" FROM payments WHERE paid_at >= ? AND paid_at < ? ORDER BY paid_at, id"));
        s.bindAll(start, end);
        while (s.step())
            payments.append(db::Payment::read(s));
    }

    QList<SoldItem> sold;
    {
        db::Statement s = c.prepare(QString::fromLatin1(kSoldItemsSql));
        s.bindAll(start, end, OrderStatus::cancelled);
        while (s.step())
            sold.append(SoldItem{s.optText(0).value_or(QString()), s.optInt64(1).value_or(0),
                                 s.optInt64(2).value_or(0)});
    }

    // Credits of every date, not only the day's, so the report can show all money still owed.
    const QList<db::Order> credits = readOrders(c, QStringLiteral("status = ?"), OrderStatus::credit);
    QList<db::Order> open;
    // An open order is a served order created that day.
    for (const auto& o : orders)
        if (o.status == OrderStatus::served) open.append(o);

    // Payments of every order whose balance is shown, whatever their date.
    QHash<qint64, qint64> paidByOrder;
    // The payment query is skipped when there is no credit and no open order.
    if (!credits.isEmpty() || !open.isEmpty()) {
        // The ids come from a subquery rather than a text of ids: one fixed, bound statement
        // whatever the number of open orders and credits.
        db::Statement s = c.prepare(
            QStringLiteral("SELECT order_id, SUM(amount_in_fcfa) FROM payments WHERE order_id IN"
                           " (SELECT id FROM orders WHERE status = ? UNION SELECT id FROM orders"
                           " WHERE created_at >= ? AND created_at < ? AND status = ?) GROUP BY order_id"));
        s.bindAll(OrderStatus::credit, start, end, OrderStatus::served);
        while (s.step())
            paidByOrder.insert(s.int64(0), s.int64(1));
    }

    QList<OrderBalance> allCredits;
    for (const auto& o : credits) {
        OrderBalance b{o, paidByOrder.value(o.id, 0)};
        // Credits whose payments already cover the total are left out; open orders are kept
        // whatever their balance.
        if (b.remaining() > 0) allCredits.append(b);
    }

    QList<db::Expense> expenses = readExpenses(c, start, end);
    ProfitReport profit = buildProfitReport(c, start, end);

    QList<OrderBalance> openBalances;
    for (const auto& o : open)
        openBalances.append(OrderBalance{o, paidByOrder.value(o.id, 0)});

    // Credits of the day are the unpaid credits whose order was created that day.
    QSet<qint64> dayIds;
    for (const auto& o : orders)
        dayIds.insert(o.id);
    QList<OrderBalance> creditsOfDay;
    for (const auto& b : allCredits)
        if (dayIds.contains(b.order.id)) creditsOfDay.append(b);

    return DailyReport(day, std::move(orders), std::move(payments), std::move(sold), std::move(openBalances),
                       std::move(creditsOfDay), std::move(allCredits), std::move(expenses),
                       std::move(profit));
}

// Runs the synchronous build inside database.run and hands back its result.
QCoro::Task<DailyReport> buildDailyReport(db::AppDatabase& database, QDate day) {
    co_return co_await database.run([day](Connection& c) { return buildDailyReport(c, day); });
}

} // namespace sovaliko::reports
