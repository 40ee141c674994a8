#pragma once

#include <QString>
#include <QtGlobal>

namespace sovaliko::core {

// The one amount format of the program: whole FCFA, digits grouped by three with U+00A0.
// formatAmount(1234567) is "1 234 567", formatAmount(-1500) is "-1 500" (no-break spaces).
QString formatAmount(qint64 value);

// formatAmount followed by U+00A0 and "FCFA": fcfa(2700) is "2 700 FCFA".
QString fcfa(qint64 value);

} // namespace sovaliko::core
