#pragma once

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace sovaliko::ui {

class AccountGateway;
class AppBar;
class AppForm;
class AppNavigator;
class AppTextField;
class DesktopShowcase;

// The sign-in screen of every staff member: identifier and PIN, checked by the cloud, then the
// device joins the workspace and the shell opens. Narrow: a top bar and the form. Wide: the
// brand panel on the left (11 parts of 20) and the form in a card on the right (9 parts).
// In start mode it is the root of the navigation: no way back, and it offers a new shop.
class ManagerLoginScreen : public QWidget {
    Q_OBJECT

public:
    ManagerLoginScreen(AccountGateway& gateway, AppNavigator& navigator, std::optional<QString> prefill,
                       bool startMode, QWidget* parent = nullptr);

    AppTextField* loginField() const { return _login; }
    AppTextField* pinField() const { return _pin; }
    QPushButton* submitButton() const { return _submit; }
    QString errorText() const;
    bool isBusy() const { return _busy; }
    bool isWideLayout() const { return _wide; }
    bool isStartMode() const { return _startMode; }

    QCoro::Task<> submit();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _applyLayout(bool wide);
    void _setBusy(bool busy);

    AccountGateway& _gateway;
    AppNavigator& _navigator;
    bool _startMode;
    bool _busy = false;
    bool _wide = false;
    bool _laidOut = false;

    AppForm* _form;
    AppTextField* _login;
    AppTextField* _pin;
    QLabel* _error;
    QPushButton* _submit;
    QPushButton* _forgot;
    QPushButton* _create = nullptr;
    QWidget* _column; // intro line + form + links, moved between the two layouts
    QLabel* _intro;
    QLabel* _cardTitle;

    QWidget* _narrow;
    AppBar* _appBar;
    QBoxLayout* _narrowSlot;
    QWidget* _wideSide;
    DesktopShowcase* _showcase;
    QWidget* _card;
    QBoxLayout* _cardSlot;
    QToolButton* _wideBack = nullptr;
};

} // namespace sovaliko::ui
