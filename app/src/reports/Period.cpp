/*
 * Builds whole-day periods from a reference date by snapping to the day, to the Monday-based week
 * or to the first of the month; custom periods keep the days they are given. Each period stores
 * its first day and the day after its last. next() and previous() step by the period's own type
 * and normalise again, and custom periods stay where they are. The selector texts are French and
 * are relative to a given current instant.
 */
#include "reports/Period.h"

#include "core/FrenchDateFormat.h"

namespace sovaliko::reports {

using core::FrenchDateFormat;

Period Period::day(const QDate& date) {
    return Period(PeriodType::day, date, date.addDays(1));
}

Period Period::week(const QDate& date) {
    // Weeks run Monday (1) to Sunday (7).
    const QDate monday = date.addDays(1 - date.dayOfWeek());
    return Period(PeriodType::week, monday, monday.addDays(7));
}

Period Period::month(const QDate& date) {
    const QDate first(date.year(), date.month(), 1);
    return Period(PeriodType::month, first, first.addMonths(1));
}

Period Period::custom(const QDate& first, const QDate& last) {
    // Reversed bounds collapse to the single day `first`: custom(10 March, 8 March) covers only 10
    // March.
    const QDate lastDay = last < first ? first : last;
    return Period(PeriodType::custom, first, lastDay.addDays(1));
}

Period Period::ofType(PeriodType type, const QDate& date) {
    switch (type) {
    case PeriodType::week:
        return week(date);
    case PeriodType::month:
        return month(date);
    case PeriodType::day:
    case PeriodType::custom:
        break;
    }
    // Both day and custom land here; a custom type passed in yields a one-day period whose type is
    // day.
    return day(date);
}

Period Period::next() const {
    switch (_type) {
    case PeriodType::day:
        return day(_first.addDays(1));
    case PeriodType::week:
        // Rebuilding through week() and month() snaps the result back to a Monday or to the first
        // of the month.
        return week(_first.addDays(7));
    case PeriodType::month:
        return month(_first.addMonths(1));
    case PeriodType::custom:
        break;
    }
    // A custom range has no step size, so next() and previous() return it unchanged.
    return *this;
}

Period Period::previous() const {
    switch (_type) {
    case PeriodType::day:
        return day(_first.addDays(-1));
    case PeriodType::week:
        return week(_first.addDays(-7));
    case PeriodType::month:
        return month(_first.addMonths(-1));
    case PeriodType::custom:
        break;
    }
    return *this;
}

QString Period::rangeText(const QDate& first, const QDate& last) {
    QString left;
    // Shared parts are named once, on the right: the same month gives "3 – 9 mars 2025", the same
    // year "28 févr. – 6 mars 2025", and different years give both years in full.
    if (first.year() == last.year() && first.month() == last.month())
        left = QString::number(first.day());
    else if (first.year() == last.year())
        left = FrenchDateFormat::format(first, u"d MMM");
    else
        left = FrenchDateFormat::format(first, u"d MMM yyyy");
    return left + QStringLiteral(" \u2013 ") + FrenchDateFormat::format(last, u"d MMM yyyy");
}

QString Period::label(const QDateTime& now) const {
    const QDate today = now.date();
    switch (_type) {
    case PeriodType::day:
        // Only today and yesterday get relative names; any other day is shown as an abbreviated
        // date with a capital first letter.
        if (_first == today) return QStringLiteral("Aujourd'hui");
        if (_first == today.addDays(-1)) return QStringLiteral("Hier");
        return FrenchDateFormat::upperFirst(FrenchDateFormat::format(_first, u"EEE d MMM yyyy"));
    case PeriodType::week:
        // "Cette semaine" is chosen by testing whether `now` falls inside the week, not by
        // comparing dates.
        if (includes(now)) return QStringLiteral("Cette semaine");
        return rangeText(_first, lastDay());
    case PeriodType::month:
        return FrenchDateFormat::upperFirst(FrenchDateFormat::format(_first, u"MMMM yyyy"));
    case PeriodType::custom:
        // A one-day custom range is shown like a single day instead of as a range.
        if (_first == lastDay())
            return FrenchDateFormat::upperFirst(FrenchDateFormat::format(_first, u"EEE d MMM yyyy"));
        return rangeText(_first, lastDay());
    }
    return {};
}

QString Period::subtitle(const QDateTime& now) const {
    const QDate today = now.date();
    switch (_type) {
    case PeriodType::day:
        // The subtitle gives the full date only where the label replaced it with "Aujourd'hui" or
        // "Hier", and the range only for the current week.
        if (_first == today || _first == today.addDays(-1))
            return FrenchDateFormat::format(_first, u"EEEE d MMMM");
        return {};
    case PeriodType::week:
        return includes(now) ? rangeText(_first, lastDay()) : QString();
    case PeriodType::month:
    case PeriodType::custom:
        break;
    }
    return {};
}

} // namespace sovaliko::reports
