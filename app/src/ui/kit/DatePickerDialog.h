#pragma once

#include "ui/kit/AppDialog.h"

#include <QDate>

#include <optional>

class QCalendarWidget;
class QLabel;

namespace sovaliko::ui {

// The first day any date picker of the till offers.
inline const QDate kFirstPickableDate{2020, 1, 1};

// A French calendar (weeks from Monday) between a first and a last date, with a help text over
// the chosen date. Cancelling gives nothing.
class DatePickerDialog : public AppDialog {
    Q_OBJECT
public:
    DatePickerDialog(const QDate& initial, const QDate& first = kFirstPickableDate,
                     const QDate& last = QDate::currentDate(), const QString& helpText = {},
                     QWidget* parent = nullptr);

    QDate selectedDate() const;
    void setSelectedDate(const QDate& date);
    QCalendarWidget* calendar() const { return _calendar; }
    QString helpText() const;

    static std::optional<QDate> pick(QWidget* parent, const QDate& initial,
                                     const QDate& first = kFirstPickableDate,
                                     const QDate& last = QDate::currentDate(), const QString& helpText = {});

    // Shared look of the calendars of both pickers.
    static QCalendarWidget* makeCalendar(const QDate& first, const QDate& last, QWidget* parent);

private:
    void _updateHeadline();

    QLabel* _help;
    QLabel* _headline;
    QCalendarWidget* _calendar;
};

} // namespace sovaliko::ui
