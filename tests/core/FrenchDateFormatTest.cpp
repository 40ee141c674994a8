/*
 * Pins down a formatter that renders a date or date-time through letter patterns with French month
 * and weekday names, whatever the default locale. Supported runs are d/dd, M to MMMM, yy/yyyy,
 * EEE/EEEE, H/HH, m/mm and ss. Any other run of letters, or an unclosed quote, throws
 * std::invalid_argument. Quoted text is copied as is, '' stands for one apostrophe inside or
 * outside quotes, and non-letter signs pass through. upperFirst capitalises only the first code
 * point.
 */
#include "core/FrenchDateFormat.h"

#include <gtest/gtest.h>

#include <stdexcept>

using sovaliko::core::FrenchDateFormat;

namespace {
// Turns the UTF-8 literals of the tables, which hold accented names, into QString.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Short forms end in a dot except mars, mai, juin and août, which stay whole in both lengths.
TEST(FrenchDateFormat, NamesEveryMonthInBothLengths) {
    // The 1st of each month of 2025, in every month pattern.
    const struct {
        int month;
        const char* shortName;
        const char* longName;
    } months[] = {
        {1, "janv.", "janvier"}, {2, "févr.", "février"},  {3, "mars", "mars"},
        {4, "avr.", "avril"},    {5, "mai", "mai"},        {6, "juin", "juin"},
        {7, "juil.", "juillet"}, {8, "août", "août"},      {9, "sept.", "septembre"},
        {10, "oct.", "octobre"}, {11, "nov.", "novembre"}, {12, "déc.", "décembre"},
    };
    for (const auto& m : months) {
        const QDate date(2025, m.month, 1);
        SCOPED_TRACE(m.month);
        EXPECT_EQ(FrenchDateFormat::format(date, u"d MMM yyyy"), u8("1 ") + u8(m.shortName) + u8(" 2025"));
        EXPECT_EQ(FrenchDateFormat::format(date, u"MMMM yyyy"), u8(m.longName) + u8(" 2025"));
        // MM pads to two digits and M does not: January gives "01" and "1".
        EXPECT_EQ(FrenchDateFormat::format(date, u"MM"),
                  QStringLiteral("%1").arg(m.month, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(FrenchDateFormat::format(date, u"M"), QString::number(m.month));
        // Both sides go through upperFirst, so only the leading month letter changes.
        EXPECT_EQ(FrenchDateFormat::upperFirst(FrenchDateFormat::format(date, u"MMMM yyyy")),
                  FrenchDateFormat::upperFirst(u8(m.longName)) + u8(" 2025"));
    }
}

TEST(FrenchDateFormat, NamesEveryWeekdayInBothLengths) {
    // 3 to 9 March 2025 run from Monday to Sunday.
    const struct {
        int day;
        const char* shortName;
        const char* longName;
    } days[] = {
        {3, "lun.", "lundi"},    {4, "mar.", "mardi"},  {5, "mer.", "mercredi"}, {6, "jeu.", "jeudi"},
        {7, "ven.", "vendredi"}, {8, "sam.", "samedi"}, {9, "dim.", "dimanche"},
    };
    for (const auto& d : days) {
        const QDate date(2025, 3, d.day);
        SCOPED_TRACE(d.day);
        // The short weekday keeps its dot, while MMM of March prints "mars" with none.
        EXPECT_EQ(FrenchDateFormat::format(date, u"EEE d MMM yyyy"),
                  u8(d.shortName) + u8(" ") + QString::number(d.day) + u8(" mars 2025"));
        EXPECT_EQ(FrenchDateFormat::format(date, u"EEEE d MMMM"),
                  u8(d.longName) + u8(" ") + QString::number(d.day) + u8(" mars"));
    }
}

TEST(FrenchDateFormat, RendersThePatternsOfTheScreensAndTexts) {
    // Minute 5 and second 9 show which patterns pad: HH'h'mm gives 14h05 and H'h'm gives 14h5.
    const QDateTime afternoon(QDate(2025, 3, 3), QTime(14, 5, 9));
    // Midnight checks that hour zero prints "00" and that yy keeps only the last two year digits.
    const QDateTime midnight(QDate(2026, 1, 9), QTime(0, 0));
    const struct {
        QDateTime at;
        const char16_t* pattern;
        const char* expected;
    } cases[] = {
        {afternoon, u"EEEE d MMMM yyyy 'à' HH'h'mm", "lundi 3 mars 2025 à 14h05"},
        {afternoon, u"d MMM 'à' HH'h'mm", "3 mars à 14h05"},
        {afternoon, u"d MMM yyyy 'à' HH'h'mm", "3 mars 2025 à 14h05"},
        {afternoon, u"dd/MM/yyyy", "03/03/2025"},
        {afternoon, u"HH'h'mm", "14h05"},
        {afternoon, u"HH:mm:ss", "14:05:09"},
        {afternoon, u"H'h'm", "14h5"},
        {afternoon, u"d MMMM", "3 mars"},
        {midnight, u"HH'h'mm", "00h00"},
        {midnight, u"EEE d MMM yyyy", "ven. 9 janv. 2026"},
        {midnight, u"dd/MM/yy", "09/01/26"},
        {midnight, u"d – d MMM yyyy", "9 – 9 janv. 2026"}, // signs that are not letters are copied
        {midnight, u"'Aujourd''hui' d", "Aujourd'hui 9"},  // '' inside quotes is a quote
        {midnight, u"d''", "9'"},                          // and outside too
        {midnight, u"'EEEE d'", "EEEE d"},                 // quoted letters are not patterns
    };
    for (const auto& c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        EXPECT_EQ(FrenchDateFormat::format(c.at, pattern), u8(c.expected)) << pattern.toStdString();
    }
}

// The default locale is made US English for the call only and restored before the check, so a
// failing expectation leaves other tests unaffected; an English name in the text would reveal a
// dependence on it.
TEST(FrenchDateFormat, DoesNotDependOnTheDefaultLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString text = FrenchDateFormat::format(QDate(2025, 8, 16), u"EEEE d MMMM yyyy");
    QLocale::setDefault(saved);
    EXPECT_EQ(text, u8("samedi 16 août 2025"));
}

// Runs of unsupported length (EE, MMMMM, yyy, ddd), lowercase hh, Y, a and an opening quote never
// closed must each throw instead of being copied.
TEST(FrenchDateFormat, RefusesUnknownLettersAndUnclosedQuotes) {
    const QDate date(2025, 3, 3);
    for (const char16_t* pattern : {u"YYYY", u"EE", u"MMMMM", u"yyy", u"ddd", u"hh", u"a", u"'à"})
        EXPECT_THROW(FrenchDateFormat::format(date, QString::fromUtf16(pattern)), std::invalid_argument)
            << QString::fromUtf16(pattern).toStdString();
}

TEST(FrenchDateFormat, UpperFirstChangesOnlyTheFirstCharacter) {
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"", u""},
        {u"lundi 3 mars", u"Lundi 3 mars"},
        {u"lun. 3 mars 2025", u"Lun. 3 mars 2025"},
        {u"élodie", u"Élodie"},
        {u"Mars 2025", u"Mars 2025"},
        {u"août", u"Août"},
        {u"3 mars", u"3 mars"},
        {u"\U00010428x", u"\U00010400x"},
    };
    // Covers the empty string, a letter already capital, a leading digit left alone, accented
    // letters, and a letter outside the basic plane whose surrogate pair is upper-cased as one
    // code point.
    for (const auto& c : cases)
        EXPECT_EQ(FrenchDateFormat::upperFirst(QString::fromUtf16(c.in)), QString::fromUtf16(c.out));
}
