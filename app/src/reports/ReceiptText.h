#pragma once

#include "reports/ReceiptData.h"
#include "state/ShopSettings.h"

namespace sovaliko::reports {

// The plain-text receipt shared through messaging apps ("*" marks bold), with ordinary spaces
// in place of no-break spaces and no line feed after the footer.
QString receiptAsText(const ReceiptData& receipt, const state::ShopSettings& shop);
// "<shop> – Reçu n° <id>", the subject of a shared receipt (text or picture).
QString receiptShareSubject(const QString& shopName, qint64 orderId);

} // namespace sovaliko::reports
