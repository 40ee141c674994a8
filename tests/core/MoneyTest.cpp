/*
 * Checks formatAmount, which writes a 64-bit integer with digits grouped by three from the right,
 * separated by U+00A0, with a leading minus and no decimals. Also checks fcfa, which appends the
 * unit after one more U+00A0.
 */
#include "core/Money.h"

#include <gtest/gtest.h>

#include <limits>

using sovaliko::core::fcfa;
using sovaliko::core::formatAmount;

namespace {
// Writes the expected texts with '_' for U+00A0 so that the tables stay readable.
QString nbsp(const char* s) {
    return QString::fromUtf8(s).replace(QLatin1Char('_'), QChar(0x00A0));
}
} // namespace

TEST(FormatAmount, GroupsDigitsByThreeWithNoBreakSpaces) {
    const struct {
        qint64 value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {5, "5"},
        {-5, "-5"},
        {950, "950"},
        {999, "999"},
        {1000, "1_000"},
        {-1500, "-1_500"},
        {12345, "12_345"},
        {100000, "100_000"},
        {-999999, "-999_999"},
        {1000000, "1_000_000"},
        {1234567, "1_234_567"},
        {std::numeric_limits<qint64>::max(), "9_223_372_036_854_775_807"},
        // The most negative value has no positive counterpart in 64 bits: it must not overflow.
        {std::numeric_limits<qint64>::min(), "-9_223_372_036_854_775_808"},
    };
    // The minus stays outside the grouping: −1500 gives "-1_500", not "-_1_500".
    for (const auto& c : cases)
        EXPECT_EQ(formatAmount(c.value), nbsp(c.expected)) << c.value;
}

// A seven-digit amount shows that no ordinary space, comma or dot ever serves as separator.
TEST(FormatAmount, UsesNoOrdinarySpaceAndNoDecimals) {
    const QString text = formatAmount(1234567);
    EXPECT_FALSE(text.contains(QLatin1Char(' ')));
    EXPECT_FALSE(text.contains(QLatin1Char(',')));
    EXPECT_FALSE(text.contains(QLatin1Char('.')));
}

TEST(Fcfa, AppendsTheUnitAfterANoBreakSpace) {
    EXPECT_EQ(fcfa(2700), nbsp("2_700_FCFA"));
    EXPECT_EQ(fcfa(0), nbsp("0_FCFA"));
    EXPECT_EQ(fcfa(-1500), nbsp("-1_500_FCFA"));
    EXPECT_EQ(fcfa(950), nbsp("950_FCFA"));
}
