#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace sovaliko::reports {

enum class PeriodType { day, week, month, custom };

// A span of whole local calendar days over which lists and reports filter their rows: the
// start is the first instant inside, the end the first instant after (half-open).
class Period {
public:
    static Period day(const QDate& date);
    static Period week(const QDate& date);
    static Period month(const QDate& date);
    // Both bounds are inclusive days; a last day before the first is taken as the first.
    static Period custom(const QDate& first, const QDate& last);
    // `custom` has no reference range of its own here and falls back to a day.
    static Period ofType(PeriodType type, const QDate& date);

    static Period day(const QDateTime& at) { return day(at.date()); }
    static Period week(const QDateTime& at) { return week(at.date()); }
    static Period month(const QDateTime& at) { return month(at.date()); }

    PeriodType type() const { return _type; }
    QDateTime start() const { return QDateTime(_first, QTime(0, 0)); }
    QDateTime end() const { return QDateTime(_endDay, QTime(0, 0)); }
    QDate firstDay() const { return _first; }
    QDate lastDay() const { return _endDay.addDays(-1); }
    // Calendar days, independent of clock changes (a day is 1, February 2024 is 29).
    qint64 dayCount() const { return _first.daysTo(_endDay); }
    bool includes(const QDateTime& instant) const { return instant >= start() && instant < end(); }
    bool includesToday() const { return includes(QDateTime::currentDateTime()); }

    Period next() const;
    Period previous() const;

    // Texts of the period selector; `now` is the current local instant.
    QString label(const QDateTime& now = QDateTime::currentDateTime()) const;
    QString subtitle(const QDateTime& now = QDateTime::currentDateTime()) const;

    // "3 – 9 mars 2025", "28 févr. – 6 mars 2025", "29 déc. 2025 – 4 janv. 2026" (not capitalised).
    static QString rangeText(const QDate& first, const QDate& last);

    bool operator==(const Period&) const = default;

private:
    Period(PeriodType type, QDate first, QDate endDay) : _type(type), _first(first), _endDay(endDay) {}
    PeriodType _type;
    QDate _first;
    QDate _endDay; // the day after the last day
};

} // namespace sovaliko::reports
