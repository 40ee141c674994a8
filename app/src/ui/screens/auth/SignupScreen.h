#pragma once

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

namespace sovaliko::ui {

class AccountGateway;
class AppForm;
class AppNavigator;
class AppTextField;

// Creates a new shop in the cloud with its first manager, then signs that manager in here.
// The identifier's availability is checked once typing pauses for 500 ms, and an answer counts
// only for the identifier still in the field.
class SignupScreen : public QWidget {
    Q_OBJECT

public:
    enum class Availability { unknown, available, taken };
    static constexpr int checkDelayMs = 500;
    // Asks for the SMS code: the masked number and the previous error; none when cancelled.
    using OtpAsker =
        std::function<std::optional<QString>(const QString& masked, const std::optional<QString>& error)>;

    SignupScreen(AccountGateway& gateway, AppNavigator& navigator, QWidget* parent = nullptr);

    void setOtpAsker(OtpAsker asker) { _askOtp = std::move(asker); }

    AppTextField* shopField() const { return _shop; }
    AppTextField* managerField() const { return _manager; }
    AppTextField* phoneField() const { return _phone; }
    AppTextField* loginField() const { return _login; }
    AppTextField* pinField() const { return _pin; }
    AppTextField* confirmField() const { return _confirm; }
    Availability availability() const { return _availability; }
    bool isChecking() const { return _checking; }
    bool isBusy() const { return _busy; }
    QString errorText() const;

    QCoro::Task<> submit();

private:
    void _onLoginEdited();
    QCoro::Task<> _check(QString login);
    void _showAvailability();
    void _setBusy(bool busy);

    AccountGateway& _gateway;
    AppNavigator& _navigator;
    OtpAsker _askOtp;
    AppForm* _form;
    AppTextField* _shop;
    AppTextField* _manager;
    AppTextField* _phone;
    AppTextField* _login;
    AppTextField* _pin;
    AppTextField* _confirm;
    QLabel* _mark;
    QLabel* _error;
    QPushButton* _submit;
    QTimer* _timer;
    Availability _availability = Availability::unknown;
    bool _checking = false;
    bool _busy = false;
};

} // namespace sovaliko::ui
