/*
 * Runs PIN recovery in two steps on one page. sendCode checks the identifier and awaits
 * pinResetStart; on success it locks the identifier, hides the send button and reveals the code
 * and new-PIN fields with a resend countdown. confirm validates the form, awaits pinResetConfirm,
 * posts a snack bar and enters the workspace before opening the shell. _busy gates both requests
 * and _setBusy mirrors it on the buttons; _sent records that a code was sent, which confirm
 * requires.
 */
#include "ui/screens/auth/ForgotPinScreen.h"

#include "cloud/ApiException.h"
#include "ui/kit/AppBar.h"
#include "ui/kit/AppForm.h"
#include "ui/kit/AppTextField.h"
#include "ui/kit/Buzz.h"
#include "ui/kit/FieldValidator.h"
#include "ui/kit/FormPage.h"
#include "ui/kit/SnackBarMessenger.h"
#include "ui/screens/auth/AccountForm.h"
#include "ui/screens/auth/AccountGateway.h"
#include "ui/screens/auth/LoginFormat.h"
#include "ui/shell/AppNavigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace sovaliko::ui {

ForgotPinScreen::ForgotPinScreen(AccountGateway& gateway, AppNavigator& navigator, const QString& prefill,
                                 QWidget* parent)
    : QWidget(parent), _gateway(gateway), _navigator(navigator) {
    setObjectName(QStringLiteral("forgotPinScreen"));
    setAttribute(Qt::WA_StyledBackground);

    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 24, 20, 28);
    column->setSpacing(12);
    _intro =
        new QLabel(QStringLiteral("On va envoyer un code par SMS au numéro de secours du maquis."), body);
    _intro->setObjectName(QStringLiteral("forgotIntro"));
    _intro->setWordWrap(true);
    column->addWidget(_intro);

    _login = new AppTextField(QStringLiteral("Ton identifiant"), AppTextField::Kind::text, body);
    _login->setObjectName(QStringLiteral("forgotLogin"));
    _login->setPlaceholder(QStringLiteral("ex : awa.koffi"));
    LoginFormat::install(_login->edit());
    _login->setText(prefill);
    column->addWidget(_login);

    _send = new QPushButton(QStringLiteral("Recevoir le code par SMS"), body);
    _send->setObjectName(QStringLiteral("sendCode"));
    _send->setCursor(Qt::PointingHandCursor);
    column->addWidget(_send);

    // Second step: shown once the cloud has sent a code.
    _secondStep = new QWidget(body);
    auto* second = new QVBoxLayout(_secondStep);
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(10);
    _form = new AppForm(_secondStep);
    auto* fields = new QVBoxLayout(_form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(8);
    _code = new AppTextField(QStringLiteral("Code reçu par SMS"), AppTextField::Kind::digits, _form);
    _code->setObjectName(QStringLiteral("smsCode"));
    _code->setPlaceholder(QStringLiteral("6 chiffres"));
    // digitsOnly limits what can be typed, while the exactDigits validator below is what the form
    // checks when it is validated, so a shorter code can be typed but not accepted.
    AccountForm::digitsOnly(_code, 6, false);
    _code->setValidator(validators::exactDigits(6, QStringLiteral("6 chiffres requis")));
    _newPin = new AppTextField(QStringLiteral("Nouveau code PIN"), AppTextField::Kind::secret, _form);
    _newPin->setObjectName(QStringLiteral("newPin"));
    _newPin->setPlaceholder(QStringLiteral("4 chiffres"));
    AccountForm::digitsOnly(_newPin, 4, true);
    _newPin->setValidator(validators::exactDigits(4, QStringLiteral("4 chiffres requis")));
    _confirm = new AppTextField(QStringLiteral("Confirmer le code PIN"), AppTextField::Kind::secret, _form);
    _confirm->setObjectName(QStringLiteral("confirmPin"));
    AccountForm::digitsOnly(_confirm, 4, true);
    // Compared with the new PIN's current text each time the form validates, so a later edit to
    // either field is caught.
    _confirm->setValidator([this](const QString& t) {
        return t == _newPin->text() ? QString() : QStringLiteral("Les deux codes PIN sont différents");
    });
    // Each field is both registered with the form for validation and placed in the layout.
    for (AppTextField* field : {_code, _newPin, _confirm}) {
        _form->addField(field);
        fields->addWidget(field);
    }
    second->addWidget(_form);
    column->addWidget(_secondStep);

    _error = AccountForm::errorLine(QStringLiteral("forgotError"), body);
    column->addWidget(_error);

    _submit = new QPushButton(QStringLiteral("Changer le PIN et me connecter"), body);
    _submit->setObjectName(QStringLiteral("confirmReset"));
    _submit->setCursor(Qt::PointingHandCursor);
    column->addWidget(_submit);
    _resend = new QPushButton(body);
    _resend->setObjectName(QStringLiteral("resendCode"));
    _resend->setProperty("variant", QStringLiteral("text"));
    column->addWidget(_resend, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Until sendCode succeeds, only the identifier and the send button are shown.
    _secondStep->hide();
    _submit->hide();
    _resend->hide();

    AppBar* bar = FormPage::build(this, QStringLiteral("Code PIN oublié"), body);
    connect(bar->showBackButton(), &QToolButton::clicked, this, [this] { _navigator.back(this); });

    _tick = new QTimer(this);
    _tick->setInterval(1000);
    // Counts down one step per tick and stops the timer on reaching zero; the guard keeps _seconds
    // from going below zero.
    connect(_tick, &QTimer::timeout, this, [this] {
        if (_seconds > 0) --_seconds;
        if (_seconds == 0) _tick->stop();
        _showCountdown();
    });

    connect(_send, &QPushButton::clicked, this, [this] { sendCode(); });
    // Enter in the identifier sends only before a code was sent; after that, the resend button
    // does.
    connect(_login, &AppTextField::submitted, this, [this] {
        if (!_sent) sendCode();
    });
    connect(_resend, &QPushButton::clicked, this, [this] { sendCode(); });
    connect(_submit, &QPushButton::clicked, this, [this] { confirm(); });
    connect(_confirm, &AppTextField::submitted, this, [this] { confirm(); });
}

QString ForgotPinScreen::introText() const {
    return _intro->text();
}

QString ForgotPinScreen::errorText() const {
    return _error->isHidden() ? QString() : _error->text();
}

// Changes only the tick period; the countdown still runs for resendSeconds steps.
void ForgotPinScreen::setTickInterval(int ms) {
    _tick->setInterval(ms);
}

void ForgotPinScreen::_showError(const QString& message) {
    AccountForm::showError(_error, message);
}

void ForgotPinScreen::_setBusy(bool busy) {
    _busy = busy;
    _send->setEnabled(!busy);
    _submit->setEnabled(!busy);
    _submit->setText(busy ? QStringLiteral("Un instant…") : QStringLiteral("Changer le PIN et me connecter"));
    // Refreshes the resend button, so it is disabled while busy even after the countdown has
    // ended.
    _showCountdown();
}

void ForgotPinScreen::_startCountdown() {
    // A new request restarts the wait from the full minute.
    _tick->stop();
    _seconds = resendSeconds;
    _tick->start();
    _showCountdown();
}

void ForgotPinScreen::_showCountdown() {
    // Example: with 42 s left the button reads Renvoyer le code (42s) and is disabled; at 0 it is
    // enabled unless a request is running.
    if (_seconds > 0) {
        _resend->setText(QStringLiteral("Renvoyer le code (%1s)").arg(_seconds));
        _resend->setEnabled(false);
    } else {
        _resend->setText(QStringLiteral("Renvoyer le code"));
        _resend->setEnabled(!_busy);
    }
}

QCoro::Task<> ForgotPinScreen::sendCode() {
    // Send, resend and Enter in the identifier all lead here; the busy flag drops repeated presses
    // while a request runs.
    if (_busy) co_return;
    // When LoginFormat::validate returns a truthy result, the method stops here and shows a fixed
    // prompt rather than that result.
    if (LoginFormat::validate(_login->text())) {
        Buzz::error();
        _showError(QStringLiteral("Entre ton identifiant."));
        co_return;
    }
    // The screen may be destroyed while a request is awaited. self then turns null, and each
    // resumption checks it before touching members.
    QPointer<ForgotPinScreen> self(this);
    _setBusy(true);
    _showError(QString());
    // The normalised identifier is sent, not the raw text.
    const QString login = LoginFormat::normalize(_login->text());
    try {
        cloud::PinResetInfo info = co_await _gateway.pinResetStart(login);
        if (!self) co_return;
        // Setting _sent unlocks confirm.
        _sent = info;
        // arg fills %1, %2 and %3 in turn with the masked number, the validity in minutes and the
        // manager's name.
        _intro->setText(
            QStringLiteral("Code envoyé par SMS au %1. Il est valable %2 minutes.\nChoisis ensuite "
                           "ton nouveau code PIN (%3).")
                .arg(info.maskedPhone)
                .arg(info.validMinutes)
                .arg(info.managerName));
        _login->edit()->setReadOnly(true);
        _login->setEnabled(false);
        _send->hide();
        _secondStep->show();
        _submit->show();
        _resend->show();
        // Each successful send, first or resend, restarts the countdown.
        _startCountdown();
        _code->edit()->setFocus();
    } catch (const cloud::ApiException& e) {
        if (!self) co_return;
        // The cloud's message is shown as is, and the first step stays on screen for another try.
        _showError(e.error());
    }
    // Reached on success and on failure alike, so the buttons are re-enabled either way.
    if (self) _setBusy(false);
}

QCoro::Task<> ForgotPinScreen::confirm() {
    // confirm runs only after a code has been sent.
    if (_busy || !_sent) co_return;
    if (!validateOrBuzz(QPointer<AppForm>(_form))) co_return;
    QPointer<ForgotPinScreen> self(this);
    _setBusy(true);
    _showError(QString());
    const QString login = LoginFormat::normalize(_login->text());
    try {
        const cloud::CodeLogin result =
            co_await _gateway.pinResetConfirm(login, _code->text(), _newPin->text());
        if (!self) co_return;
        // hideCurrent comes first so the confirmation replaces any message already shown instead
        // of waiting in the queue.
        if (auto* messenger = SnackBarMessenger::of(this)) {
            messenger->hideCurrent();
            messenger->show(QStringLiteral("Nouveau code PIN enregistré"), 4000);
        }
        // The reset returns a login; entering the workspace with it signs the person in.
        const auto user = co_await _gateway.enterWorkspace(result);
        if (!self) co_return;
        // With no user, the screen stays as it is, with the buttons re-enabled and no error shown.
        if (user) {
            // The countdown timer is stopped before leaving for the shell.
            _tick->stop();
            _navigator.openShell();
        }
    } catch (const cloud::ApiException& e) {
        if (!self) co_return;
        _showError(e.error());
    }
    if (self) _setBusy(false);
}

} // namespace sovaliko::ui
