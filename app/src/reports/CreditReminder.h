#pragma once

#include "platform/UrlLauncher.h"
#include "reports/ReceiptData.h"
#include "state/ShopSettings.h"

#include <QUrl>

#include <optional>

namespace sovaliko::reports {

enum class ReminderChannel { whatsApp, sms };

// The prefilled reminder of a credit. The WhatsApp form keeps "*" around what must stand out;
// the SMS form has none. Ordinary spaces only; no line feed at the end.
QString creditReminderMessage(const ReceiptData& receipt, const state::ShopSettings& shop,
                              bool forSms = false);

// The digits of an international number for WhatsApp and SMS, or nothing when unusable:
// "07 08 09 10 11" gives "2250708091011" (a 10-digit local number gets the Ivorian code).
std::optional<QString> toWhatsAppNumber(const QString& text);
// The same rule as the cloud's: any 10 digits get "225" in front.
std::optional<QString> normalizePhone(const QString& text);

// "<base>/<number>?text=<message>", the click-to-chat address; the base is a setting.
QUrl whatsAppChatUrl(const QString& baseAddress, const QString& number, const QString& message);
// "sms:+<number>?body=<message>".
QUrl smsUrl(const QString& number, const QString& message);

// Open the messaging app with the message ready; false when it could not be opened.
bool openWhatsAppChat(platform::UrlLauncher& launcher, const QString& baseAddress, const QString& number,
                      const QString& message);
bool openSms(platform::UrlLauncher& launcher, const QString& number, const QString& message);

} // namespace sovaliko::reports
