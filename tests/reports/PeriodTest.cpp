/*
 * Checks reports::Period, a range of whole days whose end is excluded. The tests cover the day,
 * Monday-based week, month and custom constructors, stepping with next() and previous(), and
 * French labels and subtitles relative to a given now. They also check includes() at the range
 * edges. Two local helpers build a date and the noon of a date.
 */
#include "reports/Period.h"

#include <gtest/gtest.h>

using sovaliko::reports::Period;
using sovaliko::reports::PeriodType;

namespace {
QDate d(int y, int m, int day) {
    return QDate(y, m, day);
}
QDateTime noon(const QDate& date) {
    return QDateTime(date, QTime(12, 0));
}
} // namespace

TEST(Period, RangesOfEachKind) {
    const struct {
        Period period;
        QDate first;
        QDate endDay;
        qint64 dayCount;
    } cases[] = {
        {Period::day(d(2025, 3, 31)), d(2025, 3, 31), d(2025, 4, 1), 1},
        {Period::week(d(2025, 3, 9)), d(2025, 3, 3), d(2025, 3, 10),
         7}, // a Sunday: the Monday six days before
        {Period::week(d(2025, 3, 3)), d(2025, 3, 3), d(2025, 3, 10), 7},  // a Monday: that day
        {Period::week(d(2026, 1, 1)), d(2025, 12, 29), d(2026, 1, 5), 7}, // across the year
        {Period::month(d(2024, 2, 14)), d(2024, 2, 1), d(2024, 3, 1), 29},
        {Period::month(d(2025, 12, 31)), d(2025, 12, 1), d(2026, 1, 1), 31},
        {Period::custom(d(2025, 3, 5), d(2025, 3, 5)), d(2025, 3, 5), d(2025, 3, 6), 1},
        {Period::custom(d(2025, 3, 5), d(2025, 3, 9)), d(2025, 3, 5), d(2025, 3, 10), 5},
        {Period::ofType(PeriodType::custom, d(2025, 3, 5)), d(2025, 3, 5), d(2025, 3, 6), 1},
    };
    // In each case the start is midnight of the first day and the end is midnight after the last
    // day, so lastDay is the end minus one day. For example, a custom range of 5 to 9 March ends
    // on 10 March and counts 5 days.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(c.period.start(), QDateTime(c.first, QTime(0, 0)));
        EXPECT_EQ(c.period.end(), QDateTime(c.endDay, QTime(0, 0)));
        EXPECT_EQ(c.period.lastDay(), c.endDay.addDays(-1));
        EXPECT_EQ(c.period.dayCount(), c.dayCount);
    }
    // ofType with custom and a single date yields a one-day period whose type reports day.
    EXPECT_EQ(Period::ofType(PeriodType::custom, d(2025, 3, 5)).type(), PeriodType::day);
}

TEST(Period, SteppingFollowsTheCalendar) {
    // Stepping moves by calendar units. A month from 10 December steps to all of January, and the
    // day before 1 March 2024 is 29 February.
    EXPECT_EQ(Period::month(d(2025, 12, 10)).next(), Period::month(d(2026, 1, 1)));
    EXPECT_EQ(Period::month(d(2026, 1, 10)).previous(), Period::month(d(2025, 12, 1)));
    EXPECT_EQ(Period::day(d(2025, 3, 31)).next(), Period::day(d(2025, 4, 1)));
    EXPECT_EQ(Period::day(d(2024, 3, 1)).previous(), Period::day(d(2024, 2, 29)));
    EXPECT_EQ(Period::week(d(2025, 12, 31)).next().start(), QDateTime(d(2026, 1, 5), QTime(0, 0)));
    EXPECT_EQ(Period::week(d(2026, 1, 5)).previous(), Period::week(d(2025, 12, 29)));
    const Period custom = Period::custom(d(2025, 3, 5), d(2025, 3, 9));
    // A custom range has no step, so next() and previous() return it unchanged.
    EXPECT_EQ(custom.next(), custom);
    EXPECT_EQ(custom.previous(), custom);
}

TEST(Period, LabelsAndSubtitles) {
    const QDateTime now = noon(d(2025, 3, 5)); // a Wednesday
    const struct {
        Period period;
        const char* label;
        const char* subtitle;
    } cases[] = {
        {Period::day(d(2025, 3, 5)), "Aujourd'hui", "mercredi 5 mars"},
        {Period::day(d(2025, 3, 4)), "Hier", "mardi 4 mars"},
        {Period::day(d(2025, 3, 3)), "Lun. 3 mars 2025", ""},
        {Period::week(d(2025, 3, 5)), "Cette semaine", "3 – 9 mars 2025"},
        {Period::week(d(2025, 3, 1)), "24 févr. – 2 mars 2025", ""},
        {Period::week(d(2025, 12, 30)), "29 déc. 2025 – 4 janv. 2026", ""},
        {Period::month(d(2025, 3, 5)), "Mars 2025", ""},
        {Period::month(d(2025, 2, 1)), "Février 2025", ""},
        {Period::custom(d(2025, 3, 5), d(2025, 3, 5)), "Mer. 5 mars 2025", ""},
        {Period::custom(d(2025, 3, 5), d(2025, 3, 9)), "5 – 9 mars 2025", ""},
        {Period::custom(d(2025, 2, 28), d(2025, 3, 6)), "28 févr. – 6 mars 2025", ""},
    };
    // Labels are relative to now, Wednesday 5 March. Today, yesterday and this week get words plus
    // a dated subtitle, while other periods get only dates. The year is shown once when both ends
    // share it and on each end when they do not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.period.label(now), QString::fromUtf8(c.label));
        EXPECT_EQ(c.period.subtitle(now), QString::fromUtf8(c.subtitle));
    }
}

TEST(Period, StepsBackAndForthAroundToday) {
    const QDateTime now = noon(d(2025, 3, 5));
    const Period today = Period::day(now.date());
    // Noon lies inside today's half-open range but outside yesterday's.
    EXPECT_TRUE(today.includes(now));
    const Period yesterday = today.previous();
    EXPECT_FALSE(yesterday.includes(now));
    EXPECT_EQ(yesterday.label(now), QStringLiteral("Hier"));
    EXPECT_EQ(yesterday.next().label(now), QStringLiteral("Aujourd'hui"));
    // The end is excluded: midnight belongs to the next day.
    EXPECT_FALSE(today.includes(QDateTime(d(2025, 3, 6), QTime(0, 0))));
}
