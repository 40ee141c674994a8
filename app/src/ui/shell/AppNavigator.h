#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace sovaliko::ui {

// Where a screen can send the person next. The till's implementation builds the screens over
// the service graph and shows them on the window's page stack; tests record the requests.
class AppNavigator {
public:
    virtual ~AppNavigator() = default;

    // Replaces every page by the shell (after a sign-in or at start).
    virtual void openShell() = 0;
    // The sign-in screen; in start mode it replaces every page and has no back arrow.
    virtual void openLogin(std::optional<QString> prefill, bool startMode) = 0;
    virtual void openWelcome() = 0;
    virtual void openSignup() = 0;
    virtual void openForgotPin(const QString& login) = 0;
    virtual void openRecoveryPhone() = 0;
    virtual void openShopSettings() = 0;
    virtual void openUsers() = 0;
    virtual void openAuditLog() = 0;
    // Replaces every page by the sign-out screen (300 ms fade).
    virtual void openLogout(const QString& name, std::optional<QString> login) = 0;
    // Closes the page that holds `page` (a back arrow).
    virtual void back(QWidget* page) = 0;
};

} // namespace sovaliko::ui
