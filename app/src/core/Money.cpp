/*
 * Formats whole amounts as a sign, then the magnitude's digits split into groups of three by
 * no-break spaces; fcfa appends the currency.
 */
#include "core/Money.h"

namespace sovaliko::core {

namespace {
constexpr QChar kNoBreakSpace(0x00A0);
}

QString formatAmount(qint64 value) {
    // Negate in unsigned arithmetic: -INT64_MIN does not fit in a qint64.
    const quint64 magnitude =
        value < 0 ? quint64(0) - static_cast<quint64>(value) : static_cast<quint64>(value);
    const QString digits = QString::number(magnitude);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0) out += QLatin1Char('-');
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const qsizetype fromRight = digits.size() - i;
        // A separator goes before each digit whose count of digits left is a multiple of three.
        // For "1234567" (7 digits) that is at i = 1 (6 left) and i = 4 (3 left), giving 1 234 567.
        if (i > 0 && fromRight % 3 == 0) out += kNoBreakSpace;
        out += digits.at(i);
    }
    return out;
}

QString fcfa(qint64 value) {
    return formatAmount(value) + kNoBreakSpace + QStringLiteral("FCFA");
}

} // namespace sovaliko::core
