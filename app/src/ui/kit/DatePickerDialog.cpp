/*
 * Single-date picker and the shared calendar factory. makeCalendar builds a French, Monday-first
 * QCalendarWidget limited to a date range; the range picker reuses it too. The dialog stacks a
 * help label, a headline showing the chosen day and the calendar. Every change to the selection
 * rewrites the headline, and pick runs the dialog modally and returns the date, or nothing on
 * cancel.
 */
#include "ui/kit/DatePickerDialog.h"

#include "ui/kit/AppTheme.h"
#include "ui/kit/KitIcons.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLocale>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace sovaliko::ui {

namespace {

// French day abbreviations start in lower case; this raises only the first character for the
// headline. Empty text passes through unchanged.
QString capitalised(const QString& text) {
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

} // namespace

QCalendarWidget* DatePickerDialog::makeCalendar(const QDate& first, const QDate& last, QWidget* parent) {
    auto* calendar = new QCalendarWidget(parent);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setLocale(QLocale(QLocale::French, QLocale::France));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar->setMinimumDate(first);
    // An invalid last date, or one before first, collapses the range to the first day alone. For
    // example, first 2020-01-01 with last 2019-12-31 leaves only 2020-01-01 pickable.
    calendar->setMaximumDate(last.isValid() && last >= first ? last : first);
    calendar->setMinimumSize(340, 300);
    // Week-ends are ordinary days in a bar: no red numbers.
    QTextCharFormat plain;
    plain.setForeground(AppTheme::ink);
    calendar->setWeekdayTextFormat(Qt::Saturday, plain);
    calendar->setWeekdayTextFormat(Qt::Sunday, plain);
    QTextCharFormat header;
    header.setForeground(AppTheme::mutedInk);
    header.setFontWeight(QFont::DemiBold);
    calendar->setHeaderTextFormat(header);
    // The arrow buttons are found by Qt's internal object names; if a lookup finds nothing, that
    // button keeps Qt's own arrow.
    if (auto* prev = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"))) {
        prev->setIcon(KitIcons::icon(KitIcons::ChevronLeft, AppTheme::ink));
        prev->setToolTip(QStringLiteral("Mois précédent"));
    }
    if (auto* next = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"))) {
        next->setIcon(KitIcons::icon(KitIcons::ChevronRight, AppTheme::ink));
        next->setToolTip(QStringLiteral("Mois suivant"));
    }
    return calendar;
}

DatePickerDialog::DatePickerDialog(const QDate& initial, const QDate& first, const QDate& last,
                                   const QString& helpText, QWidget* parent)
    : AppDialog(QString(), parent) {
    setObjectName(QStringLiteral("datePickerDialog"));
    _help = new QLabel(helpText.isEmpty() ? QStringLiteral("Choisir une date") : helpText, this);
    _help->setObjectName(QStringLiteral("pickerHelp"));
    _help->setProperty("kitRole", QStringLiteral("sectionTitle"));
    body()->addWidget(_help);
    _headline = new QLabel(this);
    _headline->setObjectName(QStringLiteral("pickerHeadline"));
    _headline->setFont(AppTheme::headlineFont(28));
    body()->addWidget(_headline);
    _calendar = makeCalendar(first, last, this);
    body()->addWidget(_calendar);
    setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    // The headline is filled here even though the signal is not yet connected, because
    // setSelectedDate updates it directly.
    setSelectedDate(initial);
    connect(_calendar, &QCalendarWidget::selectionChanged, this, &DatePickerDialog::_updateHeadline);
    // Activating a day, by double-click or Enter, accepts at once without the OK button.
    connect(_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
}

QDate DatePickerDialog::selectedDate() const {
    return _calendar->selectedDate();
}

void DatePickerDialog::setSelectedDate(const QDate& date) {
    // QCalendarWidget clamps to its range, so an initial date outside it lands on the nearest end.
    _calendar->setSelectedDate(date.isValid() ? date : _calendar->maximumDate());
    _updateHeadline();
}

QString DatePickerDialog::helpText() const {
    return _help->text();
}

void DatePickerDialog::_updateHeadline() {
    const QLocale french(QLocale::French, QLocale::France);
    _headline->setText(capitalised(french.toString(selectedDate(), QStringLiteral("ddd d MMM"))));
}

// Modal: exec blocks until the dialog closes, and the dialog on the stack is destroyed on return.
std::optional<QDate> DatePickerDialog::pick(QWidget* parent, const QDate& initial, const QDate& first,
                                            const QDate& last, const QString& helpText) {
    DatePickerDialog dialog(initial, first, last, helpText, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selectedDate();
}

} // namespace sovaliko::ui
