#pragma once

#include "db/Enums.h"

#include <QDateTime>
#include <QString>

namespace sovaliko::stores {

// What the expense form gives for a new expense.
struct ExpenseInput {
    qint64 amountInFcfa = 0;
    db::ExpenseCategory category = db::ExpenseCategory::drinks;
    QString label;
    db::PaymentMethod method = db::PaymentMethod::cash;
    QString note;
    QDateTime spentAt;
};

} // namespace sovaliko::stores
