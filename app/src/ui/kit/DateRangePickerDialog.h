#pragma once

#include "ui/kit/AppDialog.h"
#include "ui/kit/DatePickerDialog.h"

#include <QDate>

#include <optional>
#include <utility>

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace sovaliko::ui {

// Picks a first and a last day (both included): the first tap sets the start, the second the
// end; a tap before the start begins again from there. With only a start chosen the range is
// that single day.
class DateRangePickerDialog : public AppDialog {
    Q_OBJECT
public:
    using Range = std::pair<QDate, QDate>;

    DateRangePickerDialog(const QDate& initialStart, const QDate& initialEnd,
                          const QDate& first = kFirstPickableDate, const QDate& last = QDate::currentDate(),
                          const QString& helpText = {}, QWidget* parent = nullptr);

    // The chosen range, or nothing while no start is chosen.
    std::optional<Range> range() const;
    // Same as a tap on that day in the calendar.
    void tapDate(const QDate& date);
    QCalendarWidget* calendar() const { return _calendar; }
    QString helpText() const;

    static std::optional<Range> pick(QWidget* parent, const QDate& initialStart, const QDate& initialEnd,
                                     const QDate& first = kFirstPickableDate,
                                     const QDate& last = QDate::currentDate(), const QString& helpText = {});

private:
    void _refresh();
    void _paintRange(const QDate& from, const QDate& to, bool highlighted);

    QLabel* _help;
    QLabel* _headline;
    QCalendarWidget* _calendar;
    QDate _start;
    QDate _end;
    QDate _paintedStart;
    QDate _paintedEnd;
};

} // namespace sovaliko::ui
