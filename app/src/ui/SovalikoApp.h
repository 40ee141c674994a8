#pragma once

#include "ui/shell/AppNavigator.h"
#include "ui/shell/SplashRoute.h"

#include <QCoroTask>
#include <QWidget>

#include <atomic>
#include <memory>

namespace sovaliko::platform {
struct Platform;
}
namespace sovaliko::state {
class AppContext;
}

namespace sovaliko::ui {

class AccountGateway;
class PageStack;
class SnackBarMessenger;

// The root of the till: runs the start sequence, then shows the splash screen and every later
// screen on one page stack. A failed start shows a message window and ends the program with
// code 1 instead of leaving an empty window.
class SovalikoApp : public QWidget, public AppNavigator {
    Q_OBJECT

public:
    SovalikoApp(platform::Platform& platform, QWidget* parent = nullptr);
    ~SovalikoApp() override;

    // Applies theme, French texts and feedback to the application (once per process).
    static void prepareApplication(platform::Platform& platform);

    QCoro::Task<bool> start();
    PageStack* pages() const { return _pages; }
    state::AppContext* context() const { return _context.get(); }
    bool failed() const { return _failed; }

    void openShell() override;
    void openLogin(std::optional<QString> prefill, bool startMode) override;
    void openWelcome() override;
    void openSignup() override;
    void openForgotPin(const QString& login) override;
    void openRecoveryPhone() override;
    void openShopSettings() override;
    void openUsers() override;
    void openAuditLog() override;
    void openLogout(const QString& name, std::optional<QString> login) override;
    void back(QWidget* page) override;

signals:
    void started();

private:
    void _route(const SplashRoute& route);
    void _pushPlaceholder(const QString& title);
    QWidget* _homeTab();

    platform::Platform& _platform;
    std::unique_ptr<state::AppContext> _context;
    std::unique_ptr<AccountGateway> _gateway;
    PageStack* _pages;
    SnackBarMessenger* _messenger;
    bool _failed = false;
    // Turned on when the window goes, so that a start-up still running stops at its next step.
    std::shared_ptr<std::atomic_bool> _cancelled = std::make_shared<std::atomic_bool>(false);
};

} // namespace sovaliko::ui
