/*
 * Stacks two layers in the shell's own layout. One is _main, with the rail beside a column of tab
 * pages above the bottom bar. The other is the forced update screen, and _applyNotices chooses
 * between them on every notices change. _rebuildTabs builds pages, bar and rail for the signed-in
 * role, selectIndex keeps the page stack, bar and rail on one index, and width changes pick the
 * navigation mode. From the first show on, _sync runs on the timer, on return to the foreground
 * and on push messages. The push handlers set then are cleared in the destructor.
 */
#include "ui/shell/AppShell.h"

#include "build_settings.h"
#include "core/StartTrace.h"
#include "state/AppNoticesNotifier.h"
#include "state/CurrentUserNotifier.h"
#include "ui/kit/NavigationBar.h"
#include "ui/kit/NavigationRail.h"
#include "ui/kit/SnackBarMessenger.h"
#include "ui/screens/auth/AccountGateway.h"
#include "ui/screens/saas/ForcedUpdateScreen.h"
#include "ui/shell/ShellTabs.h"
#include "ui/shell/SubTabListener.h"
#include "ui/shell/TabPage.h"
#include "ui/widgets/AccountButton.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace sovaliko::ui {

using state::AppTab;

AppShell::AppShell(Services services, TabBuilder builder, QWidget* parent)
    : QWidget(parent), _s(services), _builder(std::move(builder)) {
    setObjectName(QStringLiteral("appShell"));
    setAttribute(Qt::WA_StyledBackground);

    // _main is a row: the rail, inserted at position 0 by _rebuildTabs, then the column of pages
    // with the bottom bar appended below them.
    _main = new QWidget(this);
    _mainRow = new QHBoxLayout(_main);
    _mainRow->setContentsMargins(0, 0, 0, 0);
    _mainRow->setSpacing(0);
    _column = new QWidget(_main);
    auto* column = new QVBoxLayout(_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _pages = new QStackedWidget(_column);
    column->addWidget(_pages, 1);
    _mainRow->addWidget(_column, 1);

    // Built with the current update address; _applyNotices keeps it up to date afterwards.
    _forced = new ForcedUpdateScreen(_s.notices.state().updateUrl, _s.launcher, this);

    // With this as parent, the stacked layout becomes the shell's layout: _main at index 0, the
    // forced screen at index 1.
    _rootStack = new QStackedLayout(this);
    _rootStack->addWidget(_main);
    _rootStack->addWidget(_forced);

    // Created before _applyNotices and _applyMode run below, since both use the messenger.
    _messenger = new SnackBarMessenger(this);

    connect(&_s.user, &state::CurrentUserNotifier::changed, this, &AppShell::_rebuildTabs);
    connect(&_s.notices, &state::AppNoticesNotifier::changed, this, &AppShell::_applyNotices);
    connect(&_s.nav, &state::NavNotifier::requested, this, &AppShell::_onNav);

    _timer = new QTimer(this);
    _timer->setInterval(refreshIntervalMs);
    connect(_timer, &QTimer::timeout, this, [this] { _sync(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Foreground refreshes wait for the first show, like the timer, which starts only in
        // showEvent.
        if (state == Qt::ApplicationActive && _firstShown) _sync();
    });

    // The mode is applied last, from the size the widget has before any layout. resizeEvent
    // corrects it once the real width arrives.
    _rebuildTabs();
    _applyNotices();
    _applyMode(navigationModeForWidth(width()));
}

AppShell::~AppShell() {
    // The push service outlives the shell: it must not call into a destroyed one.
    if (_s.push && _firstShown) {
        // Empty handlers replace the ones that capture this shell. They were installed only on
        // first show, hence the _firstShown check.
        _s.push->setIncomingHandler({});
        _s.push->setOpenedHandler({});
    }
}

std::optional<db::UserRole> AppShell::_role() const {
    const auto& user = _s.user.user();
    return user ? std::optional(user->role) : std::nullopt;
}

// Skips the rebuild when the role is unchanged, so a new user with the same role keeps the
// existing screens. The first call always builds, even for no role, because _built is still false.
void AppShell::_rebuildTabs() {
    const auto role = _role();
    if (_built && role == _builtFor) return;
    _built = true;
    _builtFor = role;
    _tabs = ShellTabs::forRole(role);
    // The tab screens depend on the role (sub-tabs of the cash desk): built again for it.
    for (TabPage* page : _tabPages) {
        // The stack holds each page's SubTabListener wrapper, so the wrapper is removed. Deleting
        // it later, on return to the event loop, also deletes the page it parents.
        _pages->removeWidget(page->parentWidget());
        page->parentWidget()->deleteLater();
    }
    _tabPages.clear();
    for (const AppTab tab : _tabs) {
        auto* page = new TabPage(ShellTabs::label(tab), ShellTabs::subTabs(tab, role),
                                 new AccountButton(_s.user, _s.gateway, _s.navigator));
        page->setObjectName(QStringLiteral("tab_%1").arg(static_cast<int>(tab)));
        if (_builder) _builder(tab, page);
        _tabPages << page;
        _pages->addWidget(new SubTabListener(tab, _s.nav, page));
    }
    // The index may point past the new list (a manager became a cashier).
    if (_selected >= _tabs.size()) _selected = 0;

    QList<NavDestination> destinations;
    for (const AppTab tab : _tabs)
        destinations << ShellTabs::destination(tab);
    // The bar and rail are rebuilt because their destinations change. Deleting a widget also takes
    // it out of its layout, and deleting null on the first build does nothing.
    delete _bar;
    delete _rail;
    _bar = new NavigationBar(destinations, _column);
    _bar->setObjectName(QStringLiteral("shellBottomBar"));
    static_cast<QVBoxLayout*>(_column->layout())->addWidget(_bar);
    _rail = new NavigationRail(destinations, _mode == NavigationMode::extendedRail, _main);
    _rail->setObjectName(QStringLiteral("shellRail"));
    _mainRow->insertWidget(0, _rail);
    connect(_bar, &NavigationBar::destinationSelected, this, &AppShell::selectIndex);
    connect(_rail, &NavigationRail::destinationSelected, this, &AppShell::selectIndex);
    _bar->setVisible(_mode == NavigationMode::bottomBar);
    _rail->setVisible(_mode != NavigationMode::bottomBar);
    // Re-selecting puts the new bar, rail and page stack on the same index. The badge is reapplied
    // because the products tab may have moved or vanished.
    selectIndex(_selected);
    _applyBadge();
}

void AppShell::selectIndex(int index) {
    // Out-of-range indexes, from callers or from bar and rail signals, are ignored. The bar and
    // rail are set only when they differ.
    if (index < 0 || index >= _tabs.size()) return;
    _selected = index;
    _pages->setCurrentIndex(index);
    if (_bar && _bar->selectedIndex() != index) _bar->setSelectedIndex(index);
    if (_rail && _rail->selectedIndex() != index) _rail->setSelectedIndex(index);
}

TabPage* AppShell::page(AppTab tab) const {
    // Gives nullptr for a tab the role lacks, because value() returns a default for index -1.
    const int i = static_cast<int>(_tabs.indexOf(tab));
    return i < 0 ? nullptr : _tabPages.value(i);
}

QWidget* AppShell::currentPage() const {
    return _tabPages.value(_selected);
}

void AppShell::setLowStockCount(int count) {
    // Negative counts are clamped to 0.
    _lowStock = std::max(0, count);
    _applyBadge();
}

void AppShell::_applyBadge() {
    const int i = static_cast<int>(_tabs.indexOf(AppTab::products));
    // The badge goes only on the products tab; roles without that tab get none.
    if (i < 0) return;
    if (_bar) _bar->setBadge(i, _lowStock);
    if (_rail) _rail->setBadge(i, _lowStock);
}

bool AppShell::showsForcedUpdate() const {
    return _rootStack->currentWidget() == _forced;
}

void AppShell::_applyNotices() {
    const auto& notices = _s.notices.state();
    _forced->setUpdateUrl(notices.updateUrl);
    // While the build is too old, the forced screen covers everything and pending snackbars are
    // cleared.
    const bool mustUpdate = notices.mustUpdate(_s.buildNumber);
    _rootStack->setCurrentWidget(mustUpdate ? static_cast<QWidget*>(_forced) : _main);
    if (mustUpdate) _messenger->clear();
}

void AppShell::_applyMode(NavigationMode mode) {
    _mode = mode;
    if (_bar) _bar->setVisible(mode == NavigationMode::bottomBar);
    if (_rail) {
        _rail->setVisible(mode != NavigationMode::bottomBar);
        if (mode != NavigationMode::bottomBar) _rail->setExtended(mode == NavigationMode::extendedRail);
    }
    // In bottom-bar mode, snackbars are raised by the bar's height to sit above it; with the rail,
    // the margin is 0.
    _messenger->setBottomMargin(mode == NavigationMode::bottomBar && _bar ? _bar->sizeHint().height() : 0);
}

void AppShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The mode is reapplied only when the width crosses into another mode.
    const NavigationMode mode = navigationModeForWidth(event->size().width());
    if (mode != _mode) _applyMode(mode);
}

void AppShell::paintEvent(QPaintEvent* event) {
    core::StartTrace::mark("shell-first-paint");
    QWidget::paintEvent(event);
}

void AppShell::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs once: the first sync, the timer and the push handlers.
    if (_firstShown) return;
    _firstShown = true;
    _sync();
    _timer->start();
    if (_s.push) {
        // The handlers hold a QPointer, so a message arriving after the shell is gone does
        // nothing.
        QPointer<AppShell> self(this);
        _s.push->setIncomingHandler([self](const platform::PushMessage& m) {
            if (self) self->onForegroundMessage(m);
        });
        _s.push->setOpenedHandler([self](const platform::PushMessage& m) {
            if (self) self->onOpenedMessage(m);
        });
        // Handles the message the application was launched from, if any, and reacts only when it
        // is a stock alert.
        if (const auto launch = _s.push->initialMessage();
            launch && platform::PushMessaging::isStockAlert(*launch))
            openInventory();
    }
}

void AppShell::_onNav(const state::NavRequest& request) {
    // A tab the role does not have (the products of a cashier) is ignored here.
    const int i = static_cast<int>(_tabs.indexOf(request.tab));
    if (i >= 0 && i != _selected) selectIndex(i);
}

QCoro::Task<> AppShell::_sync() {
    // The counter is raised before the await, so refreshCount counts requests, not completed
    // refreshes.
    ++_refreshes;
    co_await _s.gateway.refreshIfOnline();
}

void AppShell::onForegroundMessage(const platform::PushMessage& message) {
    _sync();
    // Every message triggers a refresh. A snackbar appears only for a manager, while the shell is
    // visible, and when the message has a notification.
    if (!message.notification || !isVisible() || _role() != db::UserRole::manager) return;
    QStringList parts;
    if (message.notification->title && !message.notification->title->isEmpty())
        parts << *message.notification->title;
    if (message.notification->body && !message.notification->body->isEmpty())
        parts << *message.notification->body;
    if (parts.isEmpty()) return;
    // Title and body are joined on separate lines, and empty parts are dropped. A stock alert gets
    // a duration of 0 instead of 8000, plus a "Voir" action.
    SnackBarRequest request{parts.join(QLatin1Char('\n')), 8000, {}, {}};
    if (platform::PushMessaging::isStockAlert(message)) {
        QPointer<AppShell> self(this);
        request.durationMs = 0;
        request.actionLabel = QStringLiteral("Voir");
        request.action = [self] {
            if (self) self->openInventory();
        };
    }
    _messenger->show(request);
}

void AppShell::onOpenedMessage(const platform::PushMessage& message) {
    if (platform::PushMessaging::isStockAlert(message)) openInventory();
}

// The shell may be destroyed during the refresh; the QPointer then stops here. Only a manager is
// sent to the products tab, with 1 as its sub-tab.
QCoro::Task<> AppShell::openInventory() {
    QPointer<AppShell> self(this);
    co_await _sync();
    if (!self) co_return;
    if (_role() == db::UserRole::manager) _s.nav.go(AppTab::products, 1);
}

} // namespace sovaliko::ui
