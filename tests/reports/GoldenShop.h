#pragma once

// One shop's Monday 3 March 2025, used by the report and text tests. Figures by hand:
//  #1 credit "Table 3", Koffi, 14h05: 2 × Bière 750, 1 kit of 6 Bière 4 000, 3 × Poulet 2 500
//     = 13 000; paid 5 000 cash (Awa, 14h30) and 2 000 Wave (5 March).
//  #2 paid "Table 1", 12h00: 4 × Bière 750 (line cost 450) = 3 000; 3 000 cash (Awa, 12h30).
//  #3 served "Table 5", 19h00: 1 × Poulet 2 500; 1 000 Orange Money (Moussa, 19h10).
//  #4 cancelled "Table 2", 20h00: 2 × Bière = 1 500.
//  #5 credit "Table 4" of 2 March, total 5 000: 1 000 cash on 2 March, 2 000 cash on 3 March
//     at 9h00 by nobody named.
// Expenses of the day: Glace 1 500 drinks cash, Loyer 20 000 rent Wave, Transport 500 cash.

#include "ReportFixture.h"

#include "state/ShopSettings.h"

namespace sovaliko::testing {

struct GoldenShop {
    explicit GoldenShop(ReportDb& f) {
        using db::OrderStatus;
        using db::PaymentMethod;
        beer = f.product(QStringLiteral("Bière"), 750, 500);
        chicken = f.product(QStringLiteral("Poulet braisé"), 2500, 0);
        credit = f.order(QStringLiteral("Table 3"), OrderStatus::credit, 13000, at(2025, 3, 3, 14, 5),
                         QStringLiteral("Koffi"), QStringLiteral("07 08 09 10 11"));
        f.item(credit, beer, 2, 750);
        f.item(credit, beer, 1, 4000, 6);
        f.item(credit, chicken, 3, 2500);
        f.payment(credit, 5000, PaymentMethod::cash, at(2025, 3, 3, 14, 30), QStringLiteral("Awa"));
        f.payment(credit, 2000, PaymentMethod::wave, at(2025, 3, 5, 10, 0), QStringLiteral("Awa"));
        paid = f.order(QStringLiteral("Table 1"), OrderStatus::paid, 3000, at(2025, 3, 3, 12, 0));
        f.item(paid, beer, 4, 750, 1, 450);
        f.payment(paid, 3000, PaymentMethod::cash, at(2025, 3, 3, 12, 30), QStringLiteral("Awa"));
        served = f.order(QStringLiteral("Table 5"), OrderStatus::served, 2500, at(2025, 3, 3, 19, 0));
        f.item(served, chicken, 1, 2500);
        f.payment(served, 1000, PaymentMethod::orangeMoney, at(2025, 3, 3, 19, 10), QStringLiteral("Moussa"));
        cancelled = f.order(QStringLiteral("Table 2"), OrderStatus::cancelled, 1500, at(2025, 3, 3, 20, 0));
        f.item(cancelled, beer, 2, 750);
        oldCredit = f.order(QStringLiteral("Table 4"), OrderStatus::credit, 5000, at(2025, 3, 2, 21, 0));
        f.payment(oldCredit, 1000, PaymentMethod::cash, at(2025, 3, 2, 21, 30), QStringLiteral("Awa"));
        f.payment(oldCredit, 2000, PaymentMethod::cash, at(2025, 3, 3, 9, 0));
        f.expense(QStringLiteral("Glace"), 1500, db::ExpenseCategory::drinks, PaymentMethod::cash,
                  at(2025, 3, 3, 10, 0));
        f.expense(QStringLiteral("Loyer"), 20000, db::ExpenseCategory::rent, PaymentMethod::wave,
                  at(2025, 3, 3, 11, 0));
        f.expense(QStringLiteral("Transport"), 500, db::ExpenseCategory::transport, PaymentMethod::cash,
                  at(2025, 3, 3, 16, 0));
        shop.name = QStringLiteral("Chez Awa");
        shop.subtitle = QStringLiteral("Maquis • Cocody");
        shop.phone = QStringLiteral("07 08 09 10 11");
    }
    static QDate day() { return QDate(2025, 3, 3); }
    qint64 beer = 0, chicken = 0, credit = 0, paid = 0, served = 0, cancelled = 0, oldCredit = 0;
    state::ShopSettings shop;
};

} // namespace sovaliko::testing
