/*
 * Top-level window of the till. The constructor only lays out a PageStack and a snack-bar
 * messenger; start() runs the start-up sequence and creates the AppContext and the account
 * gateway, which every open method dereferences, so none may run before start() succeeds. On
 * failure it shows a dialog and exits; otherwise a splash screen emits routed, and _route picks
 * the shell, login or welcome page. The open methods replace or push pages on the stack, and
 * screens call back into this object to navigate.
 */
#include "ui/SovalikoApp.h"

#include "app/StartUp.h"
#include "build_settings.h"
#include "cloud/BackendConfig.h"
#include "core/StartTrace.h"
#include "platform/Platform.h"
#include "state/AppContext.h"
#include "state/AppNoticesNotifier.h"
#include "state/CurrentUserNotifier.h"
#include "state/LastSyncNotifier.h"
#include "state/ShopSettingsNotifier.h"
#include "state/ShopSettingsStore.h"
#include "state/WorkspaceNotifier.h"
#include "ui/TextScale.h"
#include "ui/kit/AppBar.h"
#include "ui/kit/AppDialog.h"
#include "ui/kit/AppTheme.h"
#include "ui/kit/Buzz.h"
#include "ui/kit/EmptyState.h"
#include "ui/kit/FrenchTranslations.h"
#include "ui/kit/PageStack.h"
#include "ui/kit/Responsive.h"
#include "ui/kit/SnackBarMessenger.h"
#include "ui/screens/auth/CloudAccountGateway.h"
#include "ui/screens/auth/ForgotPinScreen.h"
#include "ui/screens/auth/LogoutScreen.h"
#include "ui/screens/auth/ManagerLoginScreen.h"
#include "ui/screens/auth/RecoveryPhoneScreen.h"
#include "ui/screens/auth/SignupScreen.h"
#include "ui/screens/auth/WelcomeScreen.h"
#include "ui/screens/settings/ShopSettingsScreen.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/HomeTab.h"
#include "ui/shell/SplashScreen.h"
#include "ui/shell/TabPage.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace sovaliko::ui {

namespace {

// A plain function rather than a capturing lambda: the refresh may outlive the control that
// asked for it.
QCoro::Task<void> runSync(state::WorkspaceNotifier& workspace) {
    co_await workspace.syncNow();
}

} // namespace

void SovalikoApp::prepareApplication(platform::Platform& platform) {
    // Function-local static: the application is prepared once per process, however many windows
    // call this.
    static bool done = false;
    if (done) return;
    done = true;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a QApplication nothing is set, yet the flag already stays true.
    if (!app) return;
    app->setApplicationDisplayName(QStringLiteral("Sovaliko"));
    const double scale = TextScale::capped(TextScale::systemFactor(*app));
    AppTheme::apply(*app);
    TextScale::apply(*app, scale);
    installFrenchTranslations(*app);
    Buzz::setFeedback(platform.feedback);
}

SovalikoApp::SovalikoApp(platform::Platform& platform, QWidget* parent)
    : QWidget(parent), _platform(platform) {
    setObjectName(QStringLiteral("sovalikoApp"));
    setWindowTitle(QStringLiteral("Sovaliko"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _pages = new PageStack(this);
    layout->addWidget(_pages);
    _messenger = new SnackBarMessenger(this);
}

SovalikoApp::~SovalikoApp() {
    // Tells a start-up sequence still in progress to stop, since it was handed the same flag.
    _cancelled->store(true);
    // Screens hold references to the gateway and the graph: they go first.
    delete _pages;
    _pages = nullptr;
}

QCoro::Task<bool> SovalikoApp::start() {
    // Tracks this window across suspensions: it may be destroyed while start-up is awaited, and
    // then no member may be touched.
    QPointer<SovalikoApp> self(this);
    QString failure;
    try {
        auto result = co_await app::StartUp::run(_platform, app::StartUp::buildConfig(), _cancelled);
        if (!self) co_return false;
        _context = std::make_unique<state::AppContext>(_platform, result.database, result.backend,
                                                       std::move(result.values));
        _gateway = std::make_unique<CloudAccountGateway>(*_context);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("Erreur inconnue.");
    }
    if (!self) co_return false;
    if (!failure.isEmpty()) {
        _failed = true;
        // On the heap: the window owns it and may be closed while it is open.
        QPointer<AppDialog> dialog = new AppDialog(QStringLiteral("Sovaliko ne peut pas démarrer"), this);
        auto* text = new QLabel(failure + QStringLiteral("\n\nL'application va se fermer."), dialog);
        text->setWordWrap(true);
        text->setObjectName(QStringLiteral("startFailure"));
        dialog->body()->addWidget(text);
        dialog->setStandardButtons(QDialogButtonBox::Ok);
        // With the variable set the dialog is never shown and the exit follows at once.
        if (!qEnvironmentVariableIsSet("SOVALIKO_NO_FAILURE_DIALOG")) dialog->exec();
        delete dialog.data();
        // Ends the event loop with exit code 1.
        QCoreApplication::exit(1);
        co_return false;
    }

    state::AppContext& c = *_context;
    // The lambdas read the context and gateway when the splash decides, not now, so they see the
    // state current at routing time.
    SplashScreen::Inputs inputs{[&c] { return c.workspace().link().has_value(); },
                                [&c] { return c.currentUser().user().has_value(); },
                                [this] { return _gateway->lastLogin(); }};
    auto* splash = new SplashScreen(inputs);
    connect(splash, &SplashScreen::routed, this, &SovalikoApp::_route);
    // The splash replaces every page with a duration of 0, with no fade.
    _pages->replaceAll(splash, 0);
    emit started();
    co_return true;
}

void SovalikoApp::_route(const SplashRoute& route) {
    // Only a linked workspace is refreshed, and the refresh runs in the background so routing is
    // not delayed.
    if (_context->workspace().link()) _gateway->refreshIfOnline(); // not awaited
    switch (route.target) {
    case SplashRoute::Target::shell:
        openShell();
        break;
    case SplashRoute::Target::login:
        openLogin(route.prefill, true);
        break;
    case SplashRoute::Target::welcome:
        openWelcome();
        break;
    }
}

void SovalikoApp::openShell() {
    core::StartTrace::mark("shell-open");
    state::AppContext& c = *_context;
    AppShell::Services services{c.currentUser(),
                                c.notices(),
                                c.nav(),
                                *_gateway,
                                *this,
                                _platform.push.get(),
                                _platform.urlLauncher.get(),
                                build::kBuildNumber};
    // Called by the shell for a tab page; only the dashboard tab gets content, the home tab as its
    // first page.
    auto* shell = new AppShell(services, [this](state::AppTab tab, TabPage* page) {
        if (tab == state::AppTab::dashboard) page->setPage(0, _homeTab());
    });
    auto& lowStock = c.lowStock();
    QPointer<AppShell> guard(shell);
    // The guard skips updates once the shell is gone; no value yet or an error shows 0.
    auto applyCount = [guard, &lowStock] {
        if (guard)
            guard->setLowStockCount(lowStock.hasValue() && !lowStock.error() ? lowStock.value()->size() : 0);
    };
    // The shell as connection context drops the connection when the shell is destroyed.
    connect(&lowStock, &db::LiveQueryBase::changed, shell, applyCount);
    // Sets the count at once instead of waiting for the first change.
    applyCount();
    _pages->replaceAll(shell, PageStack::routeFadeMs);
}

QWidget* SovalikoApp::_homeTab() {
    state::AppContext& c = *_context;
    state::WorkspaceNotifier& workspace = c.workspace();
    auto* home = new HomeTab(c.notices(), _platform.urlLauncher.get(), c.lastSync(),
                             [&workspace] { return runSync(workspace); });
    auto& pending = c.pendingSync();
    QPointer<SyncStatus> guard(home->syncStatus());
    auto applyPending = [guard, &pending] {
        if (guard) guard->setPendingCount(pending.hasValue() && !pending.error() ? *pending.value() : 0);
    };
    connect(&pending, &db::LiveQueryBase::changed, home, applyPending);
    applyPending();
    return home;
}

void SovalikoApp::openLogin(std::optional<QString> prefill, bool startMode) {
    auto* login = new ManagerLoginScreen(*_gateway, *this, prefill, startMode);
    // At start the login replaces every page so there is nothing to go back to; otherwise it is
    // pushed above the current page.
    if (startMode)
        _pages->replaceAll(login, PageStack::routeFadeMs);
    else
        _pages->push(login, 200);
}

void SovalikoApp::openWelcome() {
    // A wide window has room for the sign-in screen with its brand panel: it is the welcome.
    if (isWide(this)) {
        openLogin(std::nullopt, true);
        return;
    }
    _pages->replaceAll(new WelcomeScreen(*this), PageStack::routeFadeMs);
}

void SovalikoApp::_pushPlaceholder(const QString& title) {
    auto* page = new QWidget;
    page->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new AppBar(title, page);
    QPointer<QWidget> guard(page);
    // Passes the page through a guard so back() ignores the click once the page is gone or no
    // longer on top.
    connect(bar->showBackButton(), &QToolButton::clicked, page, [this, guard] { back(guard); });
    layout->addWidget(bar);
    layout->addWidget(new EmptyState(title, QStringLiteral("Cet écran arrive bientôt.")), 1);
    _pages->push(page, 200);
}

void SovalikoApp::openSignup() {
    _pages->push(new SignupScreen(*_gateway, *this), 200);
}
void SovalikoApp::openForgotPin(const QString& login) {
    _pages->push(new ForgotPinScreen(*_gateway, *this, login), 200);
}
void SovalikoApp::openRecoveryPhone() {
    _pages->push(new RecoveryPhoneScreen(*_gateway, *this), 200);
}
void SovalikoApp::openShopSettings() {
    _pages->push(
        new ShopSettingsScreen(_context->shopSettings(),
                               state::ShopSettingsStore(*_platform.preferences, *_platform.directories),
                               _platform.filePicker.get(), *this),
        200);
}
// The staff and audit screens are built with the staff management and audit log work; until
// then their menu entries open titled pages.
void SovalikoApp::openUsers() {
    _pushPlaceholder(QStringLiteral("Utilisateurs"));
}
void SovalikoApp::openAuditLog() {
    _pushPlaceholder(QStringLiteral("Journal des modifications"));
}

void SovalikoApp::openLogout(const QString& name, std::optional<QString> login) {
    // Logout clears the whole stack with its own, separate fade duration.
    _pages->replaceAll(new LogoutScreen(*_gateway, *this, name, login), PageStack::logoutFadeMs);
}

void SovalikoApp::back(QWidget* page) {
    // Pops only when the given page is on top and another page lies beneath it; null, stale or
    // repeated requests do nothing.
    if (page && _pages->current() == page && _pages->depth() > 1) _pages->pop(200);
}

} // namespace sovaliko::ui
