/*
 * Implements the PIN entry pad: title, optional subtitle, a strip of four painted markers, an
 * error line, and a grid of digit keys with an erase key. Digits from the buttons or the keyboard
 * flow into pressDigit and pressErase, which edit _code and emit codeChanged; the fourth digit
 * starts the _submit coroutine. _busy and _error drive _refresh, which enables the keys, sets the
 * error line and repaints the markers. resizeEvent sizes the keys through keyWidthFor and
 * recentres the markers that the shake animation offsets.
 */
#include "ui/kit/PinPad.h"

#include "ui/kit/AppTheme.h"
#include "ui/kit/Buzz.h"
#include "ui/kit/KitIcons.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace sovaliko::ui {

namespace {

// The row of four round markers: filled per digit typed, red while the error shows.
class PinMarkers : public QWidget {
public:
    // Four 18 px cells and three 18 px gaps make 126 wide; the markers start 36 apart.
    PinMarkers(const PinPad* pad, QWidget* parent) : QWidget(parent), _pad(pad) {
        setObjectName(QStringLiteral("pinMarkers"));
        setFixedSize(4 * 18 + 3 * 18, 24);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Reads the pad's state on each paint, so _refresh only needs to call update.
        const QColor colour = _pad->hasError() ? AppTheme::danger : AppTheme::primary;
        const int typed = static_cast<int>(_pad->code().size());
        for (int i = 0; i < PinPad::codeLength; ++i) {
            // A 15 px circle drawn with a 2 px pen, inset so the stroke stays inside its 18 px
            // cell.
            const QRectF box(i * 36 + 1.5, 3.5, 15, 15);
            painter.setPen(QPen(colour, 2));
            painter.setBrush(i < typed ? QBrush(colour) : Qt::NoBrush);
            painter.drawEllipse(box);
        }
    }

private:
    const PinPad* _pad;
};

const QString kKeyStyle =
    QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2; border-radius: 14px;"
                   " font-size: 24px; font-weight: 600; padding: 0; }"
                   "QPushButton:hover { background: %3; }"
                   "QPushButton:pressed { background: %4; }");

} // namespace

PinPad::PinPad(const QString& title, const QString& subtitle, SubmitAction submit, const QString& errorText,
               QWidget* parent)
    : QWidget(parent), _action(std::move(submit)), _errorText(errorText) {
    setObjectName(QStringLiteral("pinPad"));
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("pinTitle"));
    titleLabel->setFont(AppTheme::titleFont(22));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    if (!subtitle.isEmpty()) {
        auto* subtitleLabel = new QLabel(subtitle, this);
        subtitleLabel->setObjectName(QStringLiteral("pinSubtitle"));
        subtitleLabel->setProperty("kitRole", QStringLiteral("muted"));
        subtitleLabel->setAlignment(Qt::AlignCenter);
        subtitleLabel->setWordWrap(true);
        column->addWidget(subtitleLabel);
    }

    // The markers sit in a fixed-height strip so that the shake moves them without moving
    // anything else.
    _markersRow = new QWidget(this);
    _markersRow->setFixedHeight(32);
    _markers = new PinMarkers(this, _markersRow);
    column->addSpacing(6);
    column->addWidget(_markersRow);

    _errorLine = new QLabel(this);
    _errorLine->setObjectName(QStringLiteral("pinError"));
    _errorLine->setAlignment(Qt::AlignCenter);
    _errorLine->setMinimumHeight(22);
    _errorLine->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 600;").arg(AppTheme::css(AppTheme::danger)));
    column->addWidget(_errorLine);

    auto* keys = new QWidget(this);
    _grid = new QGridLayout(keys);
    _grid->setContentsMargins(0, 0, 0, 2); // room for the last row's bottom border
    _grid->setHorizontalSpacing(18);
    _grid->setVerticalSpacing(12);
    const QString style =
        kKeyStyle.arg(AppTheme::css(AppTheme::ink), AppTheme::css(AppTheme::line),
                      AppTheme::css(AppTheme::background), AppTheme::css(AppTheme::primaryLight));
    for (int digit = 0; digit <= 9; ++digit) {
        auto* key = new QPushButton(QString::number(digit), keys);
        key->setObjectName(QStringLiteral("pinKey%1").arg(digit));
        key->setStyleSheet(style);
        key->setFont(AppTheme::bodyFont(24, 600));
        key->setFocusPolicy(Qt::NoFocus);
        key->setCursor(Qt::PointingHandCursor);
        key->setFixedHeight(keyHeight);
        connect(key, &QPushButton::clicked, this, [this, digit] { pressDigit(digit); });
        _keys << key;
        // Keys 1 to 9 fill rows 0 to 2 left to right, and 0 sits in the middle of the bottom row
        // beside erase. Example: 7 goes to row 2, column 0.
        if (digit == 0)
            _grid->addWidget(key, 3, 1);
        else
            _grid->addWidget(key, (digit - 1) / 3, (digit - 1) % 3);
    }
    _erase = new QToolButton(keys);
    _erase->setObjectName(QStringLiteral("pinErase"));
    _erase->setToolTip(QStringLiteral("Effacer"));
    _erase->setIcon(KitIcons::icon(KitIcons::Erase, AppTheme::bodyInk));
    _erase->setIconSize({28, 28});
    _erase->setFocusPolicy(Qt::NoFocus);
    _erase->setCursor(Qt::PointingHandCursor);
    _erase->setFixedHeight(keyHeight);
    _erase->setStyleSheet(
        QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 14px; }"
                       "QToolButton:hover { background: %1; }")
            .arg(AppTheme::css(AppTheme::primaryLight)));
    connect(_erase, &QToolButton::clicked, this, &PinPad::pressErase);
    _grid->addWidget(_erase, 3, 2);
    column->addWidget(keys, 0, Qt::AlignHCenter);

    _shakeAnimation = new QVariantAnimation(this);
    _shakeAnimation->setDuration(400);
    _shakeAnimation->setStartValue(0.0);
    _shakeAnimation->setEndValue(1.0);
    connect(_shakeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal v = value.toReal();
        // Three full swings whose amplitude shrinks linearly from 12 px to 0; at v = 1/12 the
        // offset is about 11 px right of centre.
        const qreal offset = std::sin(M_PI * 6 * v) * 12 * (1 - v);
        _markers->move((_markersRow->width() - _markers->width()) / 2 + qRound(offset), 4);
    });

    // Passing -1 gives the unbounded width of 76 until the first resize supplies the real one.
    const int keyWidth = keyWidthFor(-1);
    for (QPushButton* key : _keys)
        key->setFixedWidth(keyWidth);
    _erase->setFixedWidth(keyWidth);
    _refresh();
}

int PinPad::keyWidthFor(int availableWidth) {
    // Example: 200 available gives (200 − 36) / 3 = 54; 150 gives 38, raised to 52; the unbounded
    // 264 gives 76.
    const int width = availableWidth < 0 ? 264 : availableWidth;
    return std::clamp((width - 36) / 3, 52, 76);
}

void PinPad::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int keyWidth = keyWidthFor(width());
    for (QPushButton* key : _keys)
        key->setFixedWidth(keyWidth);
    _erase->setFixedWidth(keyWidth);
    _markers->move((_markersRow->width() - _markers->width()) / 2, 4);
}

void PinPad::pressDigit(int digit) {
    // Input is ignored while a submit is pending, once four digits are in, and for values outside
    // 0 to 9.
    if (_busy || _code.size() >= codeLength || digit < 0 || digit > 9) return;
    Buzz::click();
    _code += QChar(u'0' + digit);
    // Typing again clears the previous error.
    _error = false;
    _refresh();
    emit codeChanged(_code);
    // The returned task is not awaited; the submit goes on by itself while the action decides.
    if (_code.size() == codeLength) _submit(_code);
}

void PinPad::pressErase() {
    // Erasing an empty code does nothing and emits nothing.
    if (_code.isEmpty() || _busy) return;
    _code.chop(1);
    _error = false;
    _refresh();
    emit codeChanged(_code);
}

QCoro::Task<> PinPad::_submit(QString code) {
    // Busy disables every key, so no digit or erase can change the code while the action runs.
    _busy = true;
    _refresh();
    QPointer<PinPad> self(this);
    // A copy: the action may replace or drop this pad (and its stored action) before answering.
    SubmitAction action = _action;
    // A missing action counts as a refusal.
    const bool accepted = action ? co_await action(code) : false;
    // Stops if the pad was destroyed during the wait, since every line after this touches its
    // members.
    if (!self) co_return;
    if (!accepted) {
        Buzz::error();
        _shake();
        _error = true;
        _code.clear();
        emit codeChanged(_code);
    }
    // An accepted code is left in _code and the markers stay full; only busy is cleared.
    _busy = false;
    _refresh();
}

void PinPad::_shake() {
    // Restarting lets a new refusal shake from the start even if the last shake is still running.
    _shakeAnimation->stop();
    _shakeAnimation->start();
}

void PinPad::_refresh() {
    _errorLine->setText(_error ? _errorText : QString());
    for (QPushButton* key : _keys)
        key->setEnabled(!_busy);
    _erase->setEnabled(!_busy);
    _markers->update();
}

void PinPad::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        pressDigit(key - Qt::Key_0);
        return;
    }
    // Other keys go to the base class, so they can still reach the parent.
    if (key == Qt::Key_Backspace) {
        pressErase();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace sovaliko::ui
