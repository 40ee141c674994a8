/*
 * Builds the day's report as a chat message from a DailyReport: a bold header with the shop name
 * and day, sales figures, takings by method and by person, the cash drawer balance, expenses and
 * profit, unpaid served orders, items sold and credits. Each line is appended to a string list,
 * with empty strings as blank separator lines, and the list is joined with newlines at the end. A
 * final pass replaces no-break spaces and trims trailing white space, so the text holds the
 * promises made in the header.
 */
#include "reports/DailyReportText.h"

#include "core/FrenchDateFormat.h"
#include "core/Money.h"

#include <QStringList>

namespace sovaliko::reports {

using core::fcfa;
using core::formatAmount;

QString dayLabel(const QDate& day) {
    return core::FrenchDateFormat::upperFirst(core::FrenchDateFormat::format(day, u"EEEE d MMMM yyyy"));
}

QString reportShareSubject(const QDate& day) {
    return QStringLiteral("Rapport du ") + dayLabel(day).toLower();
}

QString reportAsText(const DailyReport& r, const QString& shopName) {
    QStringList l;
    // Detail lines use formatAmount with a literal " FCFA" suffix, while the headline figures go
    // through fcfa.
    const auto amount = [](qint64 v) -> QString { return formatAmount(v) + QStringLiteral(" FCFA"); };
    l << QStringLiteral("*") + shopName + QStringLiteral(" – Rapport du ") + dayLabel(r.day).toLower() +
             QStringLiteral("*");
    l << QString();
    l << QStringLiteral("Chiffre d'affaires : ") + fcfa(r.revenue());
    l << QStringLiteral("Ventes : %1 • Panier moyen : ").arg(r.salesCount()) + fcfa(r.averageBasket());
    l << QString();
    l << QStringLiteral("*Encaissements*");
    l << QStringLiteral("Espèces : ") + fcfa(r.cash());
    l << QStringLiteral("Mobile Money : ") + fcfa(r.mobile());
    l << QStringLiteral("Total encaissé : ") + fcfa(r.cashed());
    // Repayments are already included in the total cashed, so this indented line only appears when
    // some were made.
    if (r.creditRepayments() > 0)
        l << QStringLiteral("  dont crédits remboursés : ") + fcfa(r.creditRepayments());
    const QList<CashierTotal> cashiers = r.byCashier();
    if (!cashiers.isEmpty()) {
        l << QStringLiteral("Par employé :");
        for (const auto& c : cashiers) {
            l << QStringLiteral("  ") + c.name + QStringLiteral(" : ") + amount(c.total()) +
                     QStringLiteral(" (espèces ") + amount(c.cash) + QStringLiteral(", mobile ") +
                     amount(c.mobile) + QStringLiteral(")");
        }
    }
    // This tests the same difference as cashInDrawer(), but a negative drawer is shown as a
    // positive shortfall: cash 5 000 and cash expenses 7 000 print "Espèces manquantes : 2 000".
    if (r.cash() - r.cashExpenses() < 0)
        l << QStringLiteral("Espèces manquantes : ") + fcfa(r.cashExpenses() - r.cash()) +
                 QStringLiteral(" (dépenses > encaissements)");
    else
        l << QStringLiteral("Espèces en caisse : ") + fcfa(r.cashInDrawer());
    l << QString();
    l << QStringLiteral("*Dépenses : ") + fcfa(r.expensesTotal()) + QStringLiteral("*");
    for (const auto& e : r.expenses)
        l << QStringLiteral("  ") + e.label + QStringLiteral(" : ") + amount(e.amountInFcfa);
    l << QStringLiteral("Prix d'achat des articles vendus : ") + fcfa(r.profit.cost());
    l << QStringLiteral("Bénéfice sur les ventes : ") + fcfa(r.profit.grossProfit());
    l << QStringLiteral("*Bénéfice net : ") + fcfa(r.netProfit()) + QStringLiteral("*");
    // Only served orders still open are listed, by table label, after their total: "(Table 1,
    // Table 4)".
    if (!r.openOrders.isEmpty()) {
        QStringList labels;
        for (const auto& b : r.openOrders)
            labels << b.order.tableLabel;
        l << QString();
        l << QStringLiteral("⚠ Non encaissé : ") + fcfa(r.openTotal()) + QStringLiteral(" (") +
                 labels.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    l << QString();
    l << QStringLiteral("*Articles vendus (%1)*").arg(r.itemsQuantity());
    for (const auto& i : r.soldItems)
        l << QString::number(i.quantity) + QStringLiteral(" × ") + i.name + QStringLiteral(" : ") +
                 amount(i.amount);
    l << QString();
    l << QStringLiteral("*Crédits*");
    l << QStringLiteral("Accordés ce jour : ") + fcfa(r.creditsOfDayTotal());
    for (const auto& b : r.creditsOfDay)
        l << QStringLiteral("  ") + b.creditName() + QStringLiteral(" : ") + amount(b.remaining());
    l << QStringLiteral("Total en cours : ") + fcfa(r.allCreditsTotal());

    QString text = l.join(QLatin1Char('\n'));
    // Replaces every no-break space, whatever produced it, so the message holds ordinary spaces
    // only.
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    // Walks back over trailing white space, so a final name or label ending in spaces leaves
    // nothing after the last visible character.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

} // namespace sovaliko::reports
