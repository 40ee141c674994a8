/*
 * Reads, writes and sums rows of the expenses table. The static bodies work directly on a
 * Connection. The coroutine forms capture their arguments by value and hand a body to
 * `database().run`. The watched query re-runs `between` when the expenses table changes. The
 * totals and category sums work on a list already read and never touch the database.
 */
#include "stores/ExpenseDao.h"

#include "db/Records.h"

#include <algorithm>

namespace sovaliko::stores {

using db::Connection;
using db::Expense;

// The range is half-open, so an expense dated exactly at `end` belongs to the next period. Ties on
// time fall back to id, which keeps the order stable between reads.
ExpenseDao::Expenses ExpenseDao::between(Connection& c, const QDateTime& start, const QDateTime& end) {
    db::Statement s = c.prepare(QStringLiteral("SELECT ") + db::columnsOf(QStringLiteral("expenses")) +
                                QStringLiteral(" FROM expenses WHERE spent_at >= ? AND spent_at < ? "
                                               "ORDER BY spent_at DESC, id DESC"));
    s.bindAll(start, end);
    return readRows<Expense>(s);
}

qint64 ExpenseDao::addExpense(Connection& c, const WriteStamp& stamp, const ExpenseInput& e) {
    db::ExpenseRecord r;
    r.label = e.label;
    r.amountInFcfa = e.amountInFcfa;
    r.category = e.category;
    r.method = e.method;
    r.note = e.note;
    // A form that gives no valid date records the expense at the moment of the write stamp.
    r.spentAt = e.spentAt.isValid() ? e.spentAt : stamp.now;
    r.createdBy = stamp.actor.id;
    r.createdByName = stamp.actor.name;
    return db::insertRecord(c, r);
}

// The creator fields are copied back from `e`, so the caller must pass the row as it was read,
// with only the edited fields changed.
void ExpenseDao::updateExpense(Connection& c, const Expense& e) {
    db::ExpenseRecord r;
    r.uuid = e.uuid;
    r.label = e.label;
    r.amountInFcfa = e.amountInFcfa;
    r.category = e.category;
    r.method = e.method;
    r.note = e.note;
    r.spentAt = e.spentAt;
    r.createdBy = e.createdBy;
    r.createdByName = e.createdByName;
    db::updateRecord(c, e.id, r);
}

qint64 ExpenseDao::total(const Expenses& expenses) {
    qint64 sum = 0;
    for (const Expense& e : expenses)
        sum += e.amountInFcfa;
    return sum;
}

// Only cash expenses count here: 5 000 in cash plus 3 000 paid by another method give 5 000.
qint64 ExpenseDao::cashTotal(const Expenses& expenses) {
    qint64 sum = 0;
    for (const Expense& e : expenses)
        if (e.method == db::PaymentMethod::cash) sum += e.amountInFcfa;
    return sum;
}

QList<ExpenseDao::CategoryTotal> ExpenseDao::byCategory(const Expenses& expenses) {
    QList<CategoryTotal> out; // in order of first occurrence
    for (const Expense& e : expenses) {
        // A linear search over the categories found so far; a category gets its entry the first
        // time it appears.
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const CategoryTotal& t) { return t.category == e.category; });
        if (it == out.end())
            out.append(CategoryTotal{e.category, e.amountInFcfa});
        else
            it->sumInFcfa += e.amountInFcfa;
    }
    // stable_sort keeps first-occurrence order among equal sums. For example, drinks 2 000, rent 5
    // 000 and food 2 000 come out as rent, drinks, food.
    std::stable_sort(out.begin(), out.end(), [](const CategoryTotal& a, const CategoryTotal& b) {
        return a.sumInFcfa > b.sumInFcfa;
    });
    return out;
}

std::unique_ptr<db::LiveQuery<ExpenseDao::Expenses>> ExpenseDao::watchBetween(QDateTime start, QDateTime end,
                                                                              QObject* parent) const {
    return watch<Expenses>(
        {QStringLiteral("expenses")}, [start, end](Connection& c) { return between(c, start, end); }, parent);
}

QCoro::Task<qint64> ExpenseDao::addExpense(ExpenseInput expense) {
    // The stamp is taken before the body is handed on, so it carries the caller's time and actor.
    const WriteStamp s = stamp();
    return database().run([s, expense](Connection& c) { return addExpense(c, s, expense); });
}

QCoro::Task<void> ExpenseDao::updateExpense(Expense expense) {
    return database().run([expense](Connection& c) { updateExpense(c, expense); });
}

QCoro::Task<void> ExpenseDao::deleteExpense(qint64 expenseId) {
    return database().run([expenseId](Connection& c) {
        c.execute(QStringLiteral("DELETE FROM expenses WHERE id = ?"), expenseId);
    });
}

} // namespace sovaliko::stores
