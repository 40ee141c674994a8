/*
 * Lays out the period control: a four-segment kind switch above a row with previous and next
 * arrows around a tappable label with subtitle and calendar icon. Every control only emits a
 * request; the state on screen comes from the View given to setPeriod and drawn by _refresh. Dates
 * are chosen through the replaceable _pickers and today comes from the replaceable _now clock,
 * which default to the real dialogs and the current time.
 */
#include "ui/kit/PeriodSelector.h"

#include "ui/kit/AppTheme.h"
#include "ui/kit/DatePickerDialog.h"
#include "ui/kit/DateRangePickerDialog.h"
#include "ui/kit/KitIcons.h"
#include "ui/kit/SegmentedButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace sovaliko::ui {

namespace {
const QString kGoToDate = QStringLiteral("Aller à une date");
}

PeriodSelector::PeriodSelector(QWidget* parent)
    : QWidget(parent), _now([] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("periodSelector"));
    // The default pickers call the modal dialogs; the help text reaches only the single-date
    // picker.
    _pickers.date = [](QWidget* p, QDate initial, QDate first, QDate last, QString help) {
        return DatePickerDialog::pick(p, initial, first, last, help);
    };
    _pickers.range = [](QWidget* p, QDate start, QDate end, QDate first, QDate last) {
        return DateRangePickerDialog::pick(p, start, end, first, last);
    };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    _kinds = new SegmentedButton(
        {QStringLiteral("Jour"), QStringLiteral("Semaine"), QStringLiteral("Mois"), QStringLiteral("Dates")},
        this);
    _kinds->setObjectName(QStringLiteral("periodKinds"));
    column->addWidget(_kinds);

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    const auto arrow = [this](KitIcons::Glyph glyph, const QString& name, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setProperty("kitRole", QStringLiteral("icon"));
        button->setIcon(KitIcons::icon(glyph, AppTheme::ink));
        button->setIconSize({24, 24});
        button->setToolTip(tip);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    _previous =
        arrow(KitIcons::ChevronLeft, QStringLiteral("periodPrevious"), QStringLiteral("Période précédente"));
    _next = arrow(KitIcons::ChevronRight, QStringLiteral("periodNext"), QStringLiteral("Période suivante"));

    // The label and its subtitle form one tappable block.
    _labelButton = new QToolButton(this);
    _labelButton->setObjectName(QStringLiteral("periodLabel"));
    _labelButton->setCursor(Qt::PointingHandCursor);
    _labelButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _labelButton->setStyleSheet(
        QStringLiteral("QToolButton { background: transparent; border: none; border-radius: "
                       "14px; min-height: 52px; } QToolButton:hover { background: %1; }")
            .arg(AppTheme::css(AppTheme::primaryLight)));
    auto* labelColumn = new QVBoxLayout(_labelButton);
    labelColumn->setContentsMargins(8, 4, 8, 4);
    labelColumn->setSpacing(0);
    auto* labelRow = new QHBoxLayout;
    labelRow->setSpacing(6);
    labelRow->addStretch();
    _label = new QLabel(_labelButton);
    _label->setFont(AppTheme::bodyFont(16, 700));
    // The labels ignore the mouse, so any click on them lands on the button behind.
    _label->setAttribute(Qt::WA_TransparentForMouseEvents);
    labelRow->addWidget(_label);
    auto* calendarIcon = new QLabel(_labelButton);
    calendarIcon->setPixmap(KitIcons::icon(KitIcons::Calendar, AppTheme::mutedInk).pixmap(QSize(18, 18)));
    calendarIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    labelRow->addWidget(calendarIcon);
    labelRow->addStretch();
    labelColumn->addLayout(labelRow);
    _subtitle = new QLabel(_labelButton);
    _subtitle->setObjectName(QStringLiteral("periodSubtitle"));
    _subtitle->setAlignment(Qt::AlignCenter);
    _subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; background: transparent;")
                                 .arg(AppTheme::css(AppTheme::mutedInk)));
    _subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    labelColumn->addWidget(_subtitle);

    row->addWidget(_previous);
    row->addWidget(_labelButton, 1);
    row->addWidget(_next);
    column->addLayout(row);

    connect(_kinds, &SegmentedButton::selectionChanged, this, &PeriodSelector::_chooseKind);
    connect(_previous, &QToolButton::clicked, this, &PeriodSelector::previousRequested);
    connect(_next, &QToolButton::clicked, this, &PeriodSelector::nextRequested);
    connect(_labelButton, &QToolButton::clicked, this, &PeriodSelector::_tapLabel);
    // Shows the default View until the screen calls setPeriod.
    _refresh();
}

void PeriodSelector::setPeriod(const View& view) {
    _view = view;
    _refresh();
}

void PeriodSelector::_refresh() {
    // The segment index is the Kind's value, so the segments must stay in the enum's order.
    _kinds->setSelectedIndex(static_cast<int>(_view.kind));
    _label->setText(_view.label);
    _subtitle->setText(_view.subtitle);
    _subtitle->setVisible(!_view.subtitle.isEmpty());
    // A custom range has no neighbouring period, so both arrows turn off for it.
    const bool custom = _view.kind == Kind::custom;
    _previous->setEnabled(!custom);
    // The future cannot be reached.
    _next->setEnabled(!custom && !_view.includesNow);
}

void PeriodSelector::_chooseKind(int index) {
    const auto kind = static_cast<Kind>(index);
    // The segments follow the screen's period, not the tap: the screen answers with setPeriod.
    _kinds->setSelectedIndex(static_cast<int>(_view.kind));
    if (kind == _view.kind) return;
    if (kind == Kind::custom) {
        _openRangePicker();
        return;
    }
    // Example: while viewing a past month, tapping Semaine asks for the week containing that
    // month's start; while the period includes today, it asks for the week containing today.
    const QDate reference = _view.includesNow ? _now().date() : _view.start;
    emit ofTypeRequested(kind, reference);
}

void PeriodSelector::_openRangePicker() {
    const QDate today = _now().date();
    // The range end is the shown last day capped at today, or today when there is none; the start
    // falls back to today too.
    const QDate end = std::min(_view.lastDay.isValid() ? _view.lastDay : today, today);
    const auto range =
        _pickers.range(this, _view.start.isValid() ? _view.start : today, end, kFirstPickableDate, today);
    if (range) emit customRequested(range->first, range->second);
}

void PeriodSelector::_tapLabel() {
    if (_view.kind == Kind::custom) {
        _openRangePicker();
        return;
    }
    const QDate today = _now().date();
    // The date picker opens on today when the shown period reaches now or has no start, else on
    // its first day, and a chosen date asks for the same kind of period around it.
    const QDate initial = _view.includesNow || !_view.start.isValid() ? today : _view.start;
    if (const auto picked = _pickers.date(this, initial, kFirstPickableDate, today, kGoToDate))
        emit ofTypeRequested(_view.kind, *picked);
}

} // namespace sovaliko::ui
