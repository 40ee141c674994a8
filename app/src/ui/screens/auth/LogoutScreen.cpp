/*
 * Shows a goodbye on the primary colour with a swinging brand mark, a greeting from the first
 * name, a status line and a busy bar. The first show defers _run, which signs out through the
 * gateway while a precise timer holds the screen for at least minimumMs, then opens the sign-in
 * screen with the identifier. That identifier comes from the constructor, or else from the
 * gateway's last login, read before the sign-out is awaited.
 */
#include "ui/screens/auth/LogoutScreen.h"

#include "ui/kit/AppTheme.h"
#include "ui/kit/BrandSymbol.h"
#include "ui/screens/auth/AccountGateway.h"
#include "ui/shell/AppNavigator.h"

#include <QCoroTimer>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtMath>

namespace sovaliko::ui {

namespace {

// The brand mark, swinging gently from side to side.
class SwingingMark : public QWidget {
public:
    // The symbol is drawn by hand in paintEvent so it can be rotated; the angle is 8·sin(2π·v), so
    // over each 1400 ms loop it reaches +8 degrees at v = 0.25 and −8 at v = 0.75.
    explicit SwingingMark(QWidget* parent) : QWidget(parent), _symbol(new BrandSymbol(this)) {
        setFixedSize(120, 120);
        // Hidden so only the rotated copy from paintEvent appears, never an upright child on top.
        _symbol->hide();
        auto* swing = new QVariantAnimation(this);
        swing->setStartValue(0.0);
        swing->setEndValue(1.0);
        swing->setDuration(1400);
        swing->setLoopCount(-1);
        connect(swing, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _angle = 8.0 * qSin(2 * M_PI * v.toReal());
            update();
        });
        swing->start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Translate, rotate, translate back: the rotation turns about the widget's centre, not its
        // corner.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(_angle);
        p.translate(-width() / 2.0, -height() / 2.0);
        // Drawn at (10, 10), the same offset resizeEvent gives the symbol's geometry.
        _symbol->render(&p, QPoint(10, 10), QRegion(), QWidget::DrawChildren);
    }
    void resizeEvent(QResizeEvent*) override { _symbol->setGeometry(10, 10, width() - 20, height() - 20); }

private:
    BrandSymbol* _symbol;
    qreal _angle = 0;
};

} // namespace

LogoutScreen::LogoutScreen(AccountGateway& gateway, AppNavigator& navigator, const QString& name,
                           std::optional<QString> login, QWidget* parent)
    : QWidget(parent), _gateway(gateway), _navigator(navigator), _login(std::move(login)) {
    setObjectName(QStringLiteral("logoutScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(16);
    layout->addStretch(1);
    _mark = new SwingingMark(this);
    layout->addWidget(_mark, 0, Qt::AlignHCenter);
    _greeting = new QLabel(greeting(name), this);
    _greeting->setFont(AppTheme::headlineFont(28));
    _greeting->setAlignment(Qt::AlignCenter);
    _greeting->setStyleSheet(QStringLiteral("color: white;"));
    layout->addWidget(_greeting);
    auto* line = new QLabel(QStringLiteral("Déconnexion en cours…"), this);
    line->setAlignment(Qt::AlignCenter);
    line->setStyleSheet(QStringLiteral("color: rgba(255,255,255,220);"));
    layout->addWidget(line);
    auto* progress = new QProgressBar(this);
    // A 0–0 range makes the bar an endless busy indicator instead of a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(220, 6);
    progress->setStyleSheet(
        QStringLiteral("QProgressBar { background: rgba(255,255,255,60); border: none; border-radius: "
                       "3px; } QProgressBar::chunk { background: white; border-radius: 3px; }"));
    layout->addWidget(progress, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

QString LogoutScreen::greeting(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("À bientôt !");
    // Only the first whitespace-separated word is kept: "  Awa Koffi " becomes "À bientôt, Awa !".
    const QString first = trimmed.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    return QStringLiteral("À bientôt, %1 !").arg(first);
}

QString LogoutScreen::greetingText() const {
    return _greeting->text();
}

void LogoutScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppTheme::primary);
}

void LogoutScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Guards against a second show, so sign-out runs only once per screen.
    if (_started) return;
    _started = true;
    // After the first frame, so the goodbye is on screen before the work starts.
    QTimer::singleShot(0, this, [this] { _run(); });
}

QCoro::Task<> LogoutScreen::_run() {
    QPointer<LogoutScreen> self(this);
    const std::optional<QString> login = _login ? _login : _gateway.lastLogin();
    QTimer delay;
    delay.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the goodbye must stay at least its full time.
    delay.setTimerType(Qt::PreciseTimer);
    // Started before the sign-out so the minimum counts from the start: a 500 ms sign-out waits
    // about 1100 ms more; one over 1600 ms finds the timer stopped and does not wait.
    delay.start(minimumMs);
    co_await _gateway.logoutUser();
    if (delay.isActive()) co_await qCoro(delay).waitForTimeout();
    // The screen may have been destroyed during the waits; then nothing is opened.
    if (!self) co_return;
    _navigator.openLogin(login, true);
}

} // namespace sovaliko::ui
