#pragma once

#include "cloud/PinResetInfo.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace sovaliko::ui {

class AccountGateway;
class AppForm;
class AppNavigator;
class AppTextField;

// Resets a forgotten PIN with a code sent by SMS to the shop's recovery number, then signs the
// person in with the new PIN. A new code can be asked again only once the 60-second countdown
// that follows each successful request has run out.
class ForgotPinScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int resendSeconds = 60;

    ForgotPinScreen(AccountGateway& gateway, AppNavigator& navigator, const QString& prefill,
                    QWidget* parent = nullptr);

    AppTextField* loginField() const { return _login; }
    AppTextField* codeField() const { return _code; }
    AppTextField* newPinField() const { return _newPin; }
    AppTextField* confirmField() const { return _confirm; }
    QPushButton* sendButton() const { return _send; }
    QPushButton* confirmButton() const { return _submit; }
    QPushButton* resendButton() const { return _resend; }
    QString introText() const;
    QString errorText() const;
    bool isBusy() const { return _busy; }
    bool codeSent() const { return _sent.has_value(); }
    int secondsLeft() const { return _seconds; }
    // The countdown ticks once a second; tests shorten the tick.
    void setTickInterval(int ms);

    // Asks the cloud for a code (first request and "Renvoyer le code").
    QCoro::Task<> sendCode();
    // Sets the new PIN with the code and signs in.
    QCoro::Task<> confirm();

private:
    void _startCountdown();
    void _showCountdown();
    void _showError(const QString& message);
    void _setBusy(bool busy);

    AccountGateway& _gateway;
    AppNavigator& _navigator;
    std::optional<cloud::PinResetInfo> _sent;
    bool _busy = false;
    int _seconds = 0;

    QLabel* _intro;
    AppForm* _form;
    AppTextField* _login;
    AppTextField* _code;
    AppTextField* _newPin;
    AppTextField* _confirm;
    QWidget* _secondStep;
    QLabel* _error;
    QPushButton* _send;
    QPushButton* _submit;
    QPushButton* _resend;
    QTimer* _tick;
};

} // namespace sovaliko::ui
