#pragma once

#include "db/Enums.h"

#include <QCoroTask>
#include <QToolButton>

class QMenu;

namespace sovaliko::state {
class CurrentUserNotifier;
}

namespace sovaliko::ui {

class AccountGateway;
class AppNavigator;

// The entries of the account menu, in their order.
enum class AccountAction { shop, recoveryPhone, users, auditLog, changePin, logout };

// The account control of the top bars: a round avatar with the signed-in person's initials,
// hidden while nobody is signed in. Its menu opens the manager screens, changes the PIN or
// signs out.
class AccountButton : public QToolButton {
    Q_OBJECT

public:
    AccountButton(state::CurrentUserNotifier& user, AccountGateway& gateway, AppNavigator& navigator,
                  QWidget* parent = nullptr);

    static QList<AccountAction> actionsFor(db::UserRole role);
    static QString labelOf(AccountAction action);

    // The menu for the current user, built afresh (the role may have changed).
    QMenu* buildMenu();
    void trigger(AccountAction action);
    QString initialsText() const { return _initials; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _update();
    QCoro::Task<> _changePin();

    state::CurrentUserNotifier& _user;
    AccountGateway& _gateway;
    AppNavigator& _navigator;
    QString _initials;
};

} // namespace sovaliko::ui
