/*
 * Builds a credit reminder message from a receipt and turns phone numbers and messages into
 * WhatsApp or SMS addresses. Numbers are first reduced to their digits, given the Ivorian code
 * when they have ten digits, and kept only when 8 to 15 digits long. The message is
 * percent-encoded into the address, and the address is passed to the platform launcher. The number
 * and message are expected to come from toWhatsAppNumber or normalizePhone and
 * creditReminderMessage.
 */
#include "reports/CreditReminder.h"

#include "core/FrenchDateFormat.h"
#include "core/Money.h"

namespace sovaliko::reports {

using core::fcfa;
using core::formatAmount;
using core::FrenchDateFormat;

QString creditReminderMessage(const ReceiptData& r, const state::ShopSettings& shop, bool forSms) {
    QString t;
    t += QStringLiteral("Bonjour");
    // Without a client name the greeting is just "Bonjour," with no trailing space.
    if (!r.order.clientName.isEmpty()) t += QLatin1Char(' ') + r.order.clientName;
    t += QStringLiteral(",\n\n");
    t += QStringLiteral("Petit rappel de *") + shop.name + QStringLiteral("* : il reste *") +
         fcfa(r.remaining()) + QStringLiteral("* à régler pour votre consommation du ") +
         FrenchDateFormat::format(r.order.createdAt, u"EEEE d MMMM") + QStringLiteral(" (") +
         r.order.tableLabel + QStringLiteral(").\n\n");
    t += QStringLiteral("*Reçu n° %1*\n").arg(r.order.id);
    // Each line shows quantity × unit price, not a stored line total.
    for (const auto& l : r.items) {
        t += QString::number(l.item.quantity) + QStringLiteral(" × ") +
             lineLabel(l.product.name, l.item.packSize) + QStringLiteral(" : ") +
             formatAmount(l.item.quantity * l.item.unitPriceInFcfa) + QStringLiteral(" FCFA\n");
    }
    t += QStringLiteral("Total : ") + fcfa(r.total()) + QLatin1Char('\n');
    for (const auto& p : r.payments) {
        t += QStringLiteral("Acompte versé le ") + FrenchDateFormat::format(p.paidAt, u"d MMMM") +
             QStringLiteral(" (") +
             (p.method == db::PaymentMethod::cash ? QStringLiteral("espèces")
                                                  : QStringLiteral("Mobile Money")) +
             QStringLiteral(") : ") + formatAmount(p.amountInFcfa) + QStringLiteral(" FCFA\n");
    }
    t += QStringLiteral("*Reste à payer : ") + fcfa(r.remaining()) + QStringLiteral("*\n\n");
    t += QStringLiteral("Merci et à bientôt !");
    // Any no-break space carried by the formatted amounts or dates becomes a plain space, so the
    // text holds ordinary spaces only.
    t.replace(QChar(0x00A0), QLatin1Char(' '));
    // Every asterisk goes, including any that were part of the shop or client name.
    if (forSms) t.remove(QLatin1Char('*'));
    return t;
}

namespace {
QString digitsOf(const QString& text) {
    QString d;
    for (const QChar ch : text)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) d += ch;
    // A leading "00" international prefix is dropped: "00225 07…" becomes "22507…".
    if (d.startsWith(QStringLiteral("00"))) d.remove(0, 2);
    return d;
}
std::optional<QString> checkedLength(const QString& d) {
    if (d.size() < 8 || d.size() > 15) return std::nullopt;
    return d;
}
} // namespace

std::optional<QString> toWhatsAppNumber(const QString& text) {
    QString d = digitsOf(text);
    // A 10-digit number that already starts with "225" is kept as it is here, whereas
    // normalizePhone would prefix it again and get 13 digits.
    if (d.size() == 10 && !d.startsWith(QStringLiteral("225"))) d.prepend(QStringLiteral("225"));
    return checkedLength(d);
}

std::optional<QString> normalizePhone(const QString& text) {
    QString d = digitsOf(text);
    if (d.size() == 10) d.prepend(QStringLiteral("225"));
    return checkedLength(d);
}

QUrl whatsAppChatUrl(const QString& baseAddress, const QString& number, const QString& message) {
    QString base = baseAddress;
    // Trailing slashes are trimmed so a base written as "…/" does not yield a double slash before
    // the number.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QByteArray encoded =
        base.toUtf8() + '/' + number.toUtf8() + "?text=" + QUrl::toPercentEncoding(message);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QUrl smsUrl(const QString& number, const QString& message) {
    const QByteArray encoded = "sms:+" + number.toUtf8() + "?body=" + QUrl::toPercentEncoding(message);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

bool openWhatsAppChat(platform::UrlLauncher& launcher, const QString& baseAddress, const QString& number,
                      const QString& message) {
    return launcher.launch(whatsAppChatUrl(baseAddress, number, message));
}

bool openSms(platform::UrlLauncher& launcher, const QString& number, const QString& message) {
    return launcher.launch(smsUrl(number, message));
}

} // namespace sovaliko::reports
