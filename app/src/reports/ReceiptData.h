#pragma once

#include "db/AppDatabase.h"
#include "db/Connection.h"
#include "db/Rows.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace sovaliko::reports {

struct ReceiptLine {
    db::OrderItem item;
    db::Product product;
};

// One order with its lines (and their products) and its payments: the source of the ticket,
// the shared text, the printed document and the reminder.
struct ReceiptData {
    db::Order order;
    QList<ReceiptLine> items;
    QList<db::Payment> payments; // by time paid

    // From the lines, not from the order row.
    qint64 total() const;
    qint64 paid() const;
    // total − paid, clamped to 0 … total.
    qint64 remaining() const;
    // "ANNULÉE", "PAYÉ", "CRÉDIT", "À PAYER" or "PAIEMENT PARTIEL".
    QString statusLabel() const;
};

// "Bière (kit de 6)" for a pack line, the name alone otherwise.
QString lineLabel(const QString& productName, qint64 packSize);
// "Espèces" for cash, "Mobile Money" for every other method.
QString paymentMethodLabel(db::PaymentMethod method);

// Reads the order (it must exist: a DatabaseError otherwise), its lines with their products and
// its payments.
ReceiptData loadReceiptData(db::Connection& c, qint64 orderId);
QCoro::Task<ReceiptData> loadReceiptData(db::AppDatabase& database, qint64 orderId);

} // namespace sovaliko::reports
