/*
 * A round button showing the signed-in user's initials, hidden while nobody is signed in; _update
 * reruns on every CurrentUserNotifier change. Each click builds a new menu: a header with name and
 * role, the actions allowed to that role, then the build label. Every menu action goes through
 * trigger, which forwards to the AppNavigator or, for the PIN, asks for a new code and sends it
 * through the AccountGateway, reporting the outcome in a snack bar.
 */
#include "ui/widgets/AccountButton.h"

#include "cloud/ApiException.h"
#include "core/BuildInfo.h"
#include "core/Initials.h"
#include "state/CurrentUserNotifier.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/SnackBarMessenger.h"
#include "ui/screens/auth/AccountGateway.h"
#include "ui/screens/auth/NewPinDialog.h"
#include "ui/shell/AppNavigator.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace sovaliko::ui {

AccountButton::AccountButton(state::CurrentUserNotifier& user, AccountGateway& gateway,
                             AppNavigator& navigator, QWidget* parent)
    : QToolButton(parent), _user(user), _gateway(gateway), _navigator(navigator) {
    setObjectName(QStringLiteral("accountButton"));
    setToolTip(QStringLiteral("Mon compte"));
    setAccessibleName(QStringLiteral("Mon compte"));
    setCursor(Qt::PointingHandCursor);
    // paintEvent insets the circle by 3 on each side, so 44 gives a 38-pixel disc.
    setFixedSize(44, 44);
    setFocusPolicy(Qt::StrongFocus);
    connect(&_user, &state::CurrentUserNotifier::changed, this, &AccountButton::_update);
    connect(this, &QToolButton::clicked, this, [this] {
        QMenu* menu = buildMenu();
        // A new menu is built on every click, so each one deletes itself when closed instead of
        // piling up under the button.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The menu's right edge is aligned with the button's, 4 pixels below it: a 200-wide menu
        // opens at x = 44 − 200 = −156.
        menu->popup(mapToGlobal(QPoint(width() - menu->sizeHint().width(), height() + 4)));
    });
    // Sets visibility and initials for the user present at construction, before any change is
    // signalled.
    _update();
}

QList<AccountAction> AccountButton::actionsFor(db::UserRole role) {
    // Managers get six actions; any other role only changing the PIN and signing out.
    if (role == db::UserRole::manager)
        return {AccountAction::shop,     AccountAction::recoveryPhone, AccountAction::users,
                AccountAction::auditLog, AccountAction::changePin,     AccountAction::logout};
    return {AccountAction::changePin, AccountAction::logout};
}

QString AccountButton::labelOf(AccountAction action) {
    switch (action) {
    case AccountAction::shop:
        return QStringLiteral("Mon maquis (nom, logo)");
    case AccountAction::recoveryPhone:
        return QStringLiteral("Numéro de secours");
    case AccountAction::users:
        return QStringLiteral("Utilisateurs");
    case AccountAction::auditLog:
        return QStringLiteral("Journal des modifications");
    case AccountAction::changePin:
        return QStringLiteral("Changer mon code PIN");
    case AccountAction::logout:
        return QStringLiteral("Déconnexion");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

void AccountButton::_update() {
    const auto& user = _user.user();
    // With no user the button hides and its initials are cleared, so nothing stale is painted if
    // it shows again.
    setVisible(user.has_value());
    _initials = user ? core::initials(user->name) : QString();
    update();
}

QMenu* AccountButton::buildMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("accountMenu"));
    const auto& user = _user.user();
    // Without a user the menu stays empty apart from what the caller adds.
    if (!user) return menu;

    // The header cannot be chosen: a label inside the menu.
    auto* header = new QWidget(menu);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 10, 16, 8);
    headerLayout->setSpacing(2);
    auto* name = new QLabel(user->name, header);
    name->setFont(AppTheme::bodyFont(15, 600));
    auto* role = new QLabel(
        user->role == db::UserRole::manager ? QStringLiteral("Gérant") : QStringLiteral("Caissier"), header);
    role->setProperty("kitRole", QStringLiteral("muted"));
    // The header's action is disabled so it cannot be chosen: its labels keep their colours
    // instead of the faded ones of a disabled widget.
    name->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::ink)));
    role->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(AppTheme::mutedInk)));
    headerLayout->addWidget(name);
    headerLayout->addWidget(role);
    auto* headerAction = new QWidgetAction(menu);
    headerAction->setDefaultWidget(header);
    headerAction->setEnabled(false);
    menu->addAction(headerAction);
    menu->addSeparator();

    for (const AccountAction action : actionsFor(user->role)) {
        // For a manager a separator splits the shop administration items from the personal ones; a
        // cashier's list starts with changePin right after the header separator, so none is added.
        if (action == AccountAction::changePin && user->role == db::UserRole::manager) menu->addSeparator();
        QAction* a = menu->addAction(labelOf(action));
        // The action's enum value is stored as an int in the action's data.
        a->setData(static_cast<int>(action));
        if (action == AccountAction::logout) a->setProperty("danger", true);
        // The lambda calls trigger only while the button still exists.
        QPointer<AccountButton> self(this);
        connect(a, &QAction::triggered, this, [self, action] {
            if (self) self->trigger(action);
        });
    }
    menu->addSeparator();
    // The build label closes the menu as a disabled, unselectable line.
    QAction* version = menu->addAction(core::BuildInfo::buildLabel());
    version->setEnabled(false);
    return menu;
}

void AccountButton::trigger(AccountAction action) {
    switch (action) {
    case AccountAction::shop:
        _navigator.openShopSettings();
        break;
    case AccountAction::recoveryPhone:
        _navigator.openRecoveryPhone();
        break;
    case AccountAction::users:
        _navigator.openUsers();
        break;
    case AccountAction::auditLog:
        _navigator.openAuditLog();
        break;
    case AccountAction::changePin:
        _changePin();
        break;
    case AccountAction::logout: {
        // Logout reads the user at trigger time; if nobody is signed in by then, nothing opens.
        const auto& user = _user.user();
        if (user) _navigator.openLogout(user->name, user->login);
        break;
    }
    }
}

QCoro::Task<> AccountButton::_changePin() {
    // The button may be gone after the dialog or after the await, so the guard is checked after
    // each before it is used.
    QPointer<AccountButton> self(this);
    const std::optional<QString> pin = NewPinDialog::ask(window());
    // A dismissed dialog returns no PIN and nothing is sent.
    if (!self || !pin) co_return;
    QString message;
    try {
        co_await _gateway.changeMyPin(*pin);
        message = QStringLiteral("Code PIN modifié");
    } catch (const cloud::ApiException& e) {
        // Offline failures get a fixed hint; any other API error shows its own text.
        message = e.isOffline() ? QStringLiteral("Connexion internet requise pour changer le code PIN.")
                                : e.error();
    }
    if (!self) co_return;
    // Without a messenger found for the button, the message is dropped.
    if (auto* messenger = SnackBarMessenger::of(self)) messenger->show(message, 4000);
}

void AccountButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(3, 3, -3, -3);
    // The ring is fully white on hover or focus, and at alpha 150 otherwise.
    p.setPen(QPen(QColor(255, 255, 255, underMouse() || hasFocus() ? 255 : 150), 2));
    p.setBrush(AppTheme::accentLight);
    p.drawEllipse(circle);
    // Initials are drawn in the warning colour over the light accent fill.
    p.setPen(AppTheme::warning);
    p.setFont(AppTheme::bodyFont(15, 700));
    p.drawText(circle, Qt::AlignCenter, _initials);
}

} // namespace sovaliko::ui
