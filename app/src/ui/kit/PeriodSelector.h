#pragma once

#include <QDate>
#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QToolButton;

namespace sovaliko::ui {

class SegmentedButton;

// The control at the top of the expenses, profit and history screens: a choice of period kind
// and a row with the previous / next arrows around the period's label. It holds no period of its
// own: the screen gives it what to show (setPeriod) and turns its requests into a new period
// (previous, next, ofType, custom of the period value) before calling setPeriod again.
class PeriodSelector : public QWidget {
    Q_OBJECT
public:
    // Same order as the period kinds: day, week, month, custom.
    enum class Kind { day, week, month, custom };

    // What the selector shows of the screen's current period.
    struct View {
        Kind kind = Kind::day;
        QString label;
        QString subtitle;
        QDate start;
        QDate lastDay;
        bool includesNow = true;
    };

    // How dates are picked; tests replace the dialogs.
    struct Pickers {
        std::function<std::optional<QDate>(QWidget* parent, QDate initial, QDate first, QDate last,
                                           QString help)>
            date;
        std::function<std::optional<std::pair<QDate, QDate>>(QWidget* parent, QDate start, QDate end,
                                                             QDate first, QDate last)>
            range;
    };

    explicit PeriodSelector(QWidget* parent = nullptr);

    void setPeriod(const View& view);
    const View& period() const { return _view; }
    void setPickers(Pickers pickers) { _pickers = std::move(pickers); }
    void setClock(std::function<QDateTime()> now) { _now = std::move(now); }

signals:
    void previousRequested();
    void nextRequested();
    // The period of `kind` that contains `reference`.
    void ofTypeRequested(sovaliko::ui::PeriodSelector::Kind kind, QDate reference);
    // A custom period from `first` to `last`, both included.
    void customRequested(QDate first, QDate last);

private:
    void _chooseKind(int index);
    void _openRangePicker();
    void _tapLabel();
    void _refresh();

    View _view;
    Pickers _pickers;
    std::function<QDateTime()> _now;
    SegmentedButton* _kinds;
    QToolButton* _previous;
    QToolButton* _next;
    QToolButton* _labelButton;
    QLabel* _label;
    QLabel* _subtitle;
};

} // namespace sovaliko::ui
