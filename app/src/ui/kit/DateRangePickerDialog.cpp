/*
 * A two-tap date range picker on the shared calendar. The first tap sets the start and the second
 * sets the end; the next tap starts over. The range is shown by painting per-day text formats, and
 * _refresh erases the previous painting before drawing the current one. It also updates the
 * headline and enables OK once a start exists. range and pick turn the state into a start–end
 * pair.
 */
#include "ui/kit/DateRangePickerDialog.h"

#include "ui/kit/AppTheme.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace sovaliko::ui {

DateRangePickerDialog::DateRangePickerDialog(const QDate& initialStart, const QDate& initialEnd,
                                             const QDate& first, const QDate& last, const QString& helpText,
                                             QWidget* parent)
    : AppDialog(QString(), parent) {
    setObjectName(QStringLiteral("dateRangePickerDialog"));
    _help = new QLabel(helpText.isEmpty() ? QStringLiteral("Choisir une période") : helpText, this);
    _help->setObjectName(QStringLiteral("pickerHelp"));
    _help->setProperty("kitRole", QStringLiteral("sectionTitle"));
    body()->addWidget(_help);
    _headline = new QLabel(this);
    _headline->setObjectName(QStringLiteral("pickerHeadline"));
    _headline->setFont(AppTheme::headlineFont(24));
    body()->addWidget(_headline);
    _calendar = DatePickerDialog::makeCalendar(first, last, this);
    // The range is shown by our own highlighting; the single-day selection would fight it.
    _calendar->setSelectionMode(QCalendarWidget::SingleSelection);
    body()->addWidget(_calendar);
    setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);

    // The calendar's own limits, already corrected in makeCalendar so that lo is never after hi,
    // which std::clamp needs.
    const QDate lo = _calendar->minimumDate();
    const QDate hi = _calendar->maximumDate();
    // An out-of-range start moves to the nearest end. For example, 2019-06-01 with lo 2020-01-01
    // becomes 2020-01-01.
    if (initialStart.isValid()) _start = std::clamp(initialStart, lo, hi);
    // The end is clamped between the start and hi, so it never precedes the start; an end given
    // without a valid start is dropped.
    if (initialEnd.isValid() && _start.isValid()) _end = std::clamp(initialEnd, _start, hi);
    // Opens on the month of the start rather than on the calendar's default page.
    if (_start.isValid()) _calendar->setCurrentPage(_start.year(), _start.month());
    connect(_calendar, &QCalendarWidget::clicked, this, &DateRangePickerDialog::tapDate);
    _refresh();
}

// Taps outside the limits are ignored. For example, with start 5: tapping 10 sets the end; then
// tapping 12 starts over at 12 with no end; tapping 3 before a start of 12 also starts over.
// Tapping the start day again gives a one-day range.
void DateRangePickerDialog::tapDate(const QDate& date) {
    if (!date.isValid() || date < _calendar->minimumDate() || date > _calendar->maximumDate()) return;
    if (!_start.isValid() || _end.isValid() || date < _start) {
        _start = date;
        _end = QDate();
    } else {
        _end = date;
    }
    _refresh();
}

// With no end yet, the range is the start day alone.
std::optional<DateRangePickerDialog::Range> DateRangePickerDialog::range() const {
    if (!_start.isValid()) return std::nullopt;
    return Range{_start, _end.isValid() ? _end : _start};
}

QString DateRangePickerDialog::helpText() const {
    return _help->text();
}

// A default-constructed format clears the day back to plain, which is how an unhighlighted range
// is erased.
void DateRangePickerDialog::_paintRange(const QDate& from, const QDate& to, bool highlighted) {
    if (!from.isValid()) return;
    const QDate end = to.isValid() ? to : from;
    for (QDate d = from; d <= end; d = d.addDays(1)) {
        QTextCharFormat format;
        if (highlighted) {
            // The two ends get solid primary and the days between get the light tone; in a one-day
            // range that single day is both ends.
            const bool edge = d == from || d == end;
            format.setBackground(edge ? AppTheme::primary : AppTheme::primaryLight);
            format.setForeground(edge ? QColor(Qt::white) : AppTheme::primaryDark);
            format.setFontWeight(QFont::DemiBold);
        }
        _calendar->setDateTextFormat(d, format);
    }
}

void DateRangePickerDialog::_refresh() {
    // Date formats stay set per day, so the previous range must be erased first, or days dropped
    // from it would stay coloured.
    _paintRange(_paintedStart, _paintedEnd, false);
    _paintRange(_start, _end, true);
    _paintedStart = _start;
    _paintedEnd = _end;
    // Puts the widget's own selection on an end of the range, not on whatever day it last held.
    if (_start.isValid()) _calendar->setSelectedDate(_end.isValid() ? _end : _start);

    const QLocale french(QLocale::French, QLocale::France);
    const auto day = [&](const QDate& d) { return french.toString(d, QStringLiteral("d MMM")); };
    // The words Début and Fin fill in for an unset start or end.
    _headline->setText(QStringLiteral("%1 – %2").arg(_start.isValid() ? day(_start) : QStringLiteral("Début"),
                                                     _end.isValid() ? day(_end) : QStringLiteral("Fin")));
    // OK stays disabled until a start is chosen, so an accepted dialog always has a range.
    if (QPushButton* ok = buttons()->button(QDialogButtonBox::Ok)) ok->setEnabled(_start.isValid());
}

std::optional<DateRangePickerDialog::Range>
DateRangePickerDialog::pick(QWidget* parent, const QDate& initialStart, const QDate& initialEnd,
                            const QDate& first, const QDate& last, const QString& helpText) {
    DateRangePickerDialog dialog(initialStart, initialEnd, first, last, helpText, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.range();
}

} // namespace sovaliko::ui
