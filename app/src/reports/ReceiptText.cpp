/*
 * Builds the plain-text receipt and its share subject from the receipt data and shop settings.
 * Lines come in a fixed order: shop name, receipt number and table, date, the client if one was
 * named, the item lines between two rules, the total, each payment, any balance still due, then a
 * blank line and the footer.
 */
#include "reports/ReceiptText.h"

#include "core/FrenchDateFormat.h"
#include "core/Money.h"

namespace sovaliko::reports {

using core::fcfa;
using core::formatAmount;

QString receiptAsText(const ReceiptData& r, const state::ShopSettings& shop) {
    // A separator of 24 dashes, drawn above and below the item lines.
    const QString rule(24, QLatin1Char('-'));
    QString t;
    t += QStringLiteral("*") + shop.name + QStringLiteral("*\n");
    t += QStringLiteral("Reçu n° %1 • ").arg(r.order.id) + r.order.tableLabel + QLatin1Char('\n');
    t += core::FrenchDateFormat::format(r.order.createdAt, u"d MMM yyyy 'à' HH'h'mm") + QLatin1Char('\n');
    if (!r.order.clientName.isEmpty())
        t += QStringLiteral("Client : ") + r.order.clientName + QLatin1Char('\n');
    t += rule + QLatin1Char('\n');
    for (const auto& l : r.items) {
        // Each line's amount is its quantity times the unit price stored on the order item, e.g. 3
        // × 500 gives 1500.
        t += QString::number(l.item.quantity) + QStringLiteral(" × ") +
             lineLabel(l.product.name, l.item.packSize) + QStringLiteral(" : ") +
             formatAmount(l.item.quantity * l.item.unitPriceInFcfa) + QStringLiteral(" FCFA\n");
    }
    t += rule + QLatin1Char('\n');
    t += QStringLiteral("*TOTAL : ") + fcfa(r.total()) + QStringLiteral("*\n");
    for (const auto& p : r.payments) {
        t += QStringLiteral("Payé (") + paymentMethodLabel(p.method) + QStringLiteral(") : ") +
             formatAmount(p.amountInFcfa) + QStringLiteral(" FCFA\n");
    }
    // A balance line appears only when something is still owed and the order is not cancelled, so
    // a cancelled, unpaid order shows none.
    if (r.remaining() > 0 && r.order.status != db::OrderStatus::cancelled)
        t += QStringLiteral("*Reste à payer : ") + fcfa(r.remaining()) + QStringLiteral("*\n");
    t += QLatin1Char('\n');
    t += shop.footer;
    // This runs last so that no-break spaces from every part, amounts and footer included, become
    // ordinary spaces.
    t.replace(QChar(0x00A0), QLatin1Char(' '));
    return t;
}

QString receiptShareSubject(const QString& shopName, qint64 orderId) {
    return shopName + QStringLiteral(" – Reçu n° %1").arg(orderId);
}

} // namespace sovaliko::reports
