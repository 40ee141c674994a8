#pragma once

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace sovaliko::ui {

class AccountGateway;
class AppNavigator;
class AppTextField;

// The manager's recovery number: where the cloud sends the code that resets a forgotten PIN.
// Shows the number the cloud holds, replaces it after an SMS check when the cloud asks for one,
// and removes it after a confirmation.
class RecoveryPhoneScreen : public QWidget {
    Q_OBJECT

public:
    enum class Current { loading, failed, number, none };
    // Asks for the SMS code: the masked number and the previous error; none when cancelled.
    using OtpAsker =
        std::function<std::optional<QString>(const QString& masked, const std::optional<QString>& error)>;
    // Asks whether to remove the number; true when confirmed.
    using RemoveConfirmer = std::function<bool()>;

    RecoveryPhoneScreen(AccountGateway& gateway, AppNavigator& navigator, QWidget* parent = nullptr);

    void setOtpAsker(OtpAsker asker) { _askOtp = std::move(asker); }
    void setRemoveConfirmer(RemoveConfirmer confirmer) { _confirmRemove = std::move(confirmer); }

    Current current() const { return _current; }
    QString currentNumber() const { return _number; }
    QString loadError() const;
    AppTextField* phoneField() const { return _phone; }
    QPushButton* saveButton() const { return _save; }
    QToolButton* removeButton() const { return _remove; }
    QString errorText() const;
    bool isBusy() const { return _busy; }

    // Reads the current number from the cloud.
    QCoro::Task<> reload();
    QCoro::Task<> save();
    QCoro::Task<> remove();

private:
    void _showCurrent();
    void _showError(const QString& message);
    void _setBusy(bool busy);
    void _saved(const QString& message);

    AccountGateway& _gateway;
    AppNavigator& _navigator;
    OtpAsker _askOtp;
    RemoveConfirmer _confirmRemove;
    Current _current = Current::loading;
    QString _number;
    QString _loadError;
    bool _busy = false;
    int _loads = 0; // only the latest read is shown

    QStackedWidget* _state;
    QLabel* _loadErrorLabel;
    QLabel* _numberLabel;
    QToolButton* _remove;
    AppTextField* _phone;
    QLabel* _error;
    QPushButton* _save;
};

} // namespace sovaliko::ui
