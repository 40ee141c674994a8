// The texts that leave the till, written here by hand, byte for byte.
#include "GoldenShop.h"
#include "ReportFixture.h"

#include "reports/CreditReminder.h"
#include "reports/DailyReportText.h"
#include "reports/ReceiptText.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace sovaliko;
using db::OrderStatus;
using db::PaymentMethod;
using sovaliko::testing::at;

namespace {
// Decodes a literal as UTF-8, so expected texts can carry accents, ×, • and – as written.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

TEST(ReceiptText, GoldenCreditWithPayments) {
    sovaliko::testing::ReportDb f;
    const sovaliko::testing::GoldenShop g(f);
    // Reads the order, its lines and its payments for the golden credit sale straight from the
    // connection.
    const auto r = reports::loadReceiptData(*f.c, g.credit);
    EXPECT_EQ(r.statusLabel(), u8("CRÉDIT"));
    // The lines add up to 1 500 + 4 000 + 7 500 = 13 000, and the two payments of 5 000 and 2 000
    // leave 6 000, shown in bold. Amounts are grouped by thousands with plain spaces, and a pack
    // line names its size in brackets.
    EXPECT_EQ(reports::receiptAsText(r, g.shop), u8("*Chez Awa*\n"
                                                    "Reçu n° 1 • Table 3\n"
                                                    "3 mars 2025 à 14h05\n"
                                                    "Client : Koffi\n"
                                                    "------------------------\n"
                                                    "2 × Bière : 1 500 FCFA\n"
                                                    "1 × Bière (kit de 6) : 4 000 FCFA\n"
                                                    "3 × Poulet braisé : 7 500 FCFA\n"
                                                    "------------------------\n"
                                                    "*TOTAL : 13 000 FCFA*\n"
                                                    "Payé (Espèces) : 5 000 FCFA\n"
                                                    "Payé (Mobile Money) : 2 000 FCFA\n"
                                                    "*Reste à payer : 6 000 FCFA*\n"
                                                    "\n"
                                                    "Merci de votre visite !"));
    // The share subject joins the shop name and the receipt number with an en dash.
    EXPECT_EQ(reports::receiptShareSubject(g.shop.name, g.credit), u8("Chez Awa – Reçu n° 1"));
}

TEST(ReceiptText, CancelledSaleHasNoRemainingLineAndDefaultsApply) {
    sovaliko::testing::ReportDb f;
    const sovaliko::testing::GoldenShop g(f);
    // This order's row id is 6, after the golden shop's orders, and that id is the receipt number
    // printed below.
    const qint64 id = f.order(QStringLiteral("Comptoir"), OrderStatus::cancelled, 1500, at(2025, 1, 9, 8, 3));
    const qint64 beer = g.beer;
    f.item(id, beer, 2, 750);
    f.payment(id, 500, PaymentMethod::mobileMoney, at(2025, 1, 9, 8, 4));
    const auto r = reports::loadReceiptData(*f.c, id);
    EXPECT_EQ(r.statusLabel(), u8("ANNULÉE"));
    // Default settings supply the Sovaliko title and the footer. With no client name the client
    // line is left out, and the cancelled sale keeps its payment line but prints no amount left to
    // pay.
    EXPECT_EQ(reports::receiptAsText(r, state::ShopSettings{}), u8("*Sovaliko*\n"
                                                                   "Reçu n° 6 • Comptoir\n"
                                                                   "9 janv. 2025 à 08h03\n"
                                                                   "------------------------\n"
                                                                   "2 × Bière : 1 500 FCFA\n"
                                                                   "------------------------\n"
                                                                   "*TOTAL : 1 500 FCFA*\n"
                                                                   "Payé (Mobile Money) : 500 FCFA\n"
                                                                   "\n"
                                                                   "Merci de votre visite !"));
}

TEST(ReceiptData, StatusStamp) {
    // Builds receipt data in memory without the database: one line of quantity 1 worth total,
    // skipped when total is 0, and one payment per amount.
    auto receipt = [](OrderStatus status, qint64 total, QList<qint64> payments) {
        reports::ReceiptData r;
        r.order.status = status;
        if (total) {
            reports::ReceiptLine l;
            l.item.quantity = 1;
            l.item.unitPriceInFcfa = total;
            r.items.append(l);
        }
        for (qint64 p : payments) {
            db::Payment pay;
            pay.amountInFcfa = p;
            r.payments.append(pay);
        }
        return r;
    };
    // Cancelled and credit sales show their own stamp here whatever was paid. For served sales,
    // nothing paid gives À PAYER, part paid gives PAIEMENT PARTIEL, and full or over payment gives
    // PAYÉ. remaining is total minus payments, floored at 0, so 1 000 − 1 500 gives 0. The −200
    // payment leaves remaining at 1 000, not 1 200.
    const struct {
        reports::ReceiptData r;
        const char* stamp;
        qint64 remaining;
    } cases[] = {
        {receipt(OrderStatus::cancelled, 1000, {1000}), "ANNULÉE", 0},
        {receipt(OrderStatus::served, 1000, {1500}), "PAYÉ", 0}, // overpaid: remaining stays 0
        {receipt(OrderStatus::credit, 1000, {400}), "CRÉDIT", 600},
        {receipt(OrderStatus::served, 1000, {}), "À PAYER", 1000},
        {receipt(OrderStatus::served, 1000, {400}), "PAIEMENT PARTIEL", 600},
        {receipt(OrderStatus::served, 0, {}), "À PAYER", 0}, // nothing sold is not "paid"
        {receipt(OrderStatus::served, 1000, {-200}), "À PAYER", 1000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.r.statusLabel(), u8(c.stamp));
        EXPECT_EQ(c.r.remaining(), c.remaining) << c.stamp;
    }
}

TEST(CreditReminder, GoldenWhatsAppAndSms) {
    sovaliko::testing::ReportDb f;
    const sovaliko::testing::GoldenShop g(f);
    const auto r = reports::loadReceiptData(*f.c, g.credit);
    // The WhatsApp form bolds the shop name, the amount due and the last line, and names the
    // weekday of the sale. It lists each payment as a deposit with its own date and a lower-case
    // espèces. 13 000 − 5 000 − 2 000 = 6 000 is both the amount in the opening sentence and the
    // last line.
    EXPECT_EQ(reports::creditReminderMessage(r, g.shop),
              u8("Bonjour Koffi,\n"
                 "\n"
                 "Petit rappel de *Chez Awa* : il reste *6 000 FCFA* à régler pour votre consommation du "
                 "lundi 3 mars "
                 "(Table 3).\n"
                 "\n"
                 "*Reçu n° 1*\n"
                 "2 × Bière : 1 500 FCFA\n"
                 "1 × Bière (kit de 6) : 4 000 FCFA\n"
                 "3 × Poulet braisé : 7 500 FCFA\n"
                 "Total : 13 000 FCFA\n"
                 "Acompte versé le 3 mars (espèces) : 5 000 FCFA\n"
                 "Acompte versé le 5 mars (Mobile Money) : 2 000 FCFA\n"
                 "*Reste à payer : 6 000 FCFA*\n"
                 "\n"
                 "Merci et à bientôt !"));
    // Without a client name the greeting is a plain Bonjour. Without payments the deposit lines
    // vanish and the whole 13 000 is left to pay. The third argument true removes every asterisk.
    auto nameless = r;
    nameless.order.clientName.clear();
    nameless.payments.clear();
    EXPECT_EQ(
        reports::creditReminderMessage(nameless, g.shop, true),
        u8("Bonjour,\n"
           "\n"
           "Petit rappel de Chez Awa : il reste 13 000 FCFA à régler pour votre consommation du lundi 3 mars "
           "(Table 3).\n"
           "\n"
           "Reçu n° 1\n"
           "2 × Bière : 1 500 FCFA\n"
           "1 × Bière (kit de 6) : 4 000 FCFA\n"
           "3 × Poulet braisé : 7 500 FCFA\n"
           "Total : 13 000 FCFA\n"
           "Reste à payer : 13 000 FCFA\n"
           "\n"
           "Merci et à bientôt !"));
}

TEST(PhoneNumbers, WhatsAppAndCloudRules) {
    // Spaces, a leading + and a leading 00 are dropped, and a 10-digit number gets 225 in front.
    // Inputs of 7 and 16 digits are refused, 8 and 13 digits pass, and empty or letter-only input
    // is refused. The two rules differ only on a 10-digit number already starting with 225: the
    // WhatsApp form keeps it, while the cloud form still adds 225.
    const struct {
        const char* typed;
        std::optional<const char*> whatsApp;
        std::optional<const char*> cloud;
    } cases[] = {
        {"07 08 09 10 11", "2250708091011", "2250708091011"},
        {"+225 07 08 09 10 11", "2250708091011", "2250708091011"},
        {"00225 0708091011", "2250708091011", "2250708091011"},
        {"1234567", std::nullopt, std::nullopt},
        {"1234567890123456", std::nullopt, std::nullopt},
        {"12345678", "12345678", "12345678"},
        {"2250708091", "2250708091", "2252250708091"}, // 10 digits already starting with 225
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto w = reports::toWhatsAppNumber(u8(c.typed));
        const auto n = reports::normalizePhone(u8(c.typed));
        EXPECT_EQ(w, c.whatsApp ? std::optional<QString>(u8(*c.whatsApp)) : std::nullopt);
        EXPECT_EQ(n, c.cloud ? std::optional<QString>(u8(*c.cloud)) : std::nullopt);
    }
}

TEST(PhoneNumbers, MessagingAddressesCarryTheEncodedMessage) {
    // The message holds a comma, a newline, a colon, an ampersand and a question mark. All of them
    // are percent-encoded in the text parameter, so decoding gives the message back unchanged.
    const QString message = u8("Bonjour Awa,\nReste : 1 500 FCFA & merci ?");
    const QUrl wa =
        reports::whatsAppChatUrl(QStringLiteral("https://wa.me/"), QStringLiteral("2250708091011"), message);
    EXPECT_EQ(wa.toString(QUrl::FullyEncoded),
              QStringLiteral(
                  "https://wa.me/"
                  "2250708091011?text=Bonjour%20Awa%2C%0AReste%20%3A%201%20500%20FCFA%20%26%20merci%20%3F"));
    EXPECT_EQ(QUrlQuery(wa).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), message);
    // The sms: address puts + before the digits and percent-encodes the body as UTF-8.
    const QUrl sms = reports::smsUrl(QStringLiteral("2250708091011"), u8("À bientôt"));
    EXPECT_EQ(sms.toString(QUrl::FullyEncoded),
              QStringLiteral("sms:+2250708091011?body=%C3%80%20bient%C3%B4t"));
}

TEST(DailyReportText, GoldenDay) {
    sovaliko::testing::ReportDb f;
    const sovaliko::testing::GoldenShop g(f);
    // buildDailyReport gathers the golden shop's figures for its day from the connection.
    const auto r = reports::buildDailyReport(*f.c, g.day());
    EXPECT_EQ(reports::dayLabel(g.day()), u8("Lundi 3 mars 2025"));
    EXPECT_EQ(reports::reportShareSubject(g.day()), u8("Rapport du lundi 3 mars 2025"));
    // Some figures traced: average basket 18 500 / 3 = 6 166.67, rounded to 6 167; total taken 10
    // 000 + 1 000 = 11 000; profit on sales 18 500 − 5 800 = 12 700; 16 articles = 4 + 12. The
    // per-employee lines here run from the largest amount down, and the unpaid warning names its
    // table.
    EXPECT_EQ(reports::reportAsText(r, g.shop.name),
              u8("*Chez Awa – Rapport du lundi 3 mars 2025*\n"
                 "\n"
                 "Chiffre d'affaires : 18 500 FCFA\n"
                 "Ventes : 3 • Panier moyen : 6 167 FCFA\n"
                 "\n"
                 "*Encaissements*\n"
                 "Espèces : 10 000 FCFA\n"
                 "Mobile Money : 1 000 FCFA\n"
                 "Total encaissé : 11 000 FCFA\n"
                 "  dont crédits remboursés : 2 000 FCFA\n"
                 "Par employé :\n"
                 "  Awa : 8 000 FCFA (espèces 8 000 FCFA, mobile 0 FCFA)\n"
                 "  Non renseigné : 2 000 FCFA (espèces 2 000 FCFA, mobile 0 FCFA)\n"
                 "  Moussa : 1 000 FCFA (espèces 0 FCFA, mobile 1 000 FCFA)\n"
                 "Espèces en caisse : 8 000 FCFA\n"
                 "\n"
                 "*Dépenses : 22 000 FCFA*\n"
                 "  Glace : 1 500 FCFA\n"
                 "  Loyer : 20 000 FCFA\n"
                 "  Transport : 500 FCFA\n"
                 "Prix d'achat des articles vendus : 5 800 FCFA\n"
                 "Bénéfice sur les ventes : 12 700 FCFA\n"
                 "*Bénéfice net : -7 800 FCFA*\n"
                 "\n"
                 "⚠ Non encaissé : 1 500 FCFA (Table 5)\n"
                 "\n"
                 "*Articles vendus (16)*\n"
                 "4 × Poulet braisé : 10 000 FCFA\n"
                 "12 × Bière : 8 500 FCFA\n"
                 "\n"
                 "*Crédits*\n"
                 "Accordés ce jour : 6 000 FCFA\n"
                 "  Koffi (Table 3) : 6 000 FCFA\n"
                 "Total en cours : 8 000 FCFA"));
}

TEST(DailyReportText, QuietDayKeepsEveryFixedLineAndShowsMissingCash) {
    sovaliko::testing::ReportDb f;
    // The only order is a credit from an earlier day and the only expense is a 12 000 cash salary
    // on 4 March, so the day has no sales and no takings.
    f.order(QStringLiteral("Table 4"), OrderStatus::credit, 5000, at(2025, 3, 1, 12));
    f.expense(QStringLiteral("Salaire"), 12000, db::ExpenseCategory::salary, PaymentMethod::cash,
              at(2025, 3, 4, 18));
    const auto r = reports::buildDailyReport(*f.c, QDate(2025, 3, 4));
    const QString text = reports::reportAsText(r, QStringLiteral("Sovaliko"));
    // Every fixed line stays, with zeros. Cash is 0 − 12 000 short, so the missing-cash line takes
    // the place of the till line, and the per-employee, refund and unpaid lines are left out. Net
    // profit is 0 − 12 000 = −12 000, and the earlier credit still counts in the 5 000 total
    // outstanding.
    EXPECT_EQ(text, u8("*Sovaliko – Rapport du mardi 4 mars 2025*\n"
                       "\n"
                       "Chiffre d'affaires : 0 FCFA\n"
                       "Ventes : 0 • Panier moyen : 0 FCFA\n"
                       "\n"
                       "*Encaissements*\n"
                       "Espèces : 0 FCFA\n"
                       "Mobile Money : 0 FCFA\n"
                       "Total encaissé : 0 FCFA\n"
                       "Espèces manquantes : 12 000 FCFA (dépenses > encaissements)\n"
                       "\n"
                       "*Dépenses : 12 000 FCFA*\n"
                       "  Salaire : 12 000 FCFA\n"
                       "Prix d'achat des articles vendus : 0 FCFA\n"
                       "Bénéfice sur les ventes : 0 FCFA\n"
                       "*Bénéfice net : -12 000 FCFA*\n"
                       "\n"
                       "*Articles vendus (0)*\n"
                       "\n"
                       "*Crédits*\n"
                       "Accordés ce jour : 0 FCFA\n"
                       "Total en cours : 5 000 FCFA"));
    // Grouped amounts such as 12 000 use ordinary spaces, not U+00A0.
    EXPECT_FALSE(text.contains(QChar(0x00A0)));
}
