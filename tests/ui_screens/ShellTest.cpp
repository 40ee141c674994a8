// The shell: tabs per role, the fall-back when the role changes, navigation by width, the
// low-stock badge, navigation requests, the forced update and the push reactions.

#include "../ui_kit/KitTestSupport.h"
#include "ScreenFakes.h"
#include "ui/kit/NavItem.h"
#include "ui/kit/NavigationBar.h"
#include "ui/kit/NavigationRail.h"
#include "ui/kit/SnackBar.h"
#include "ui/kit/SnackBarMessenger.h"
#include "ui/screens/saas/ForcedUpdateScreen.h"
#include "ui/shell/AppShell.h"
#include "ui/shell/ShellTabs.h"
#include "ui/shell/TabPage.h"

#include <QTabBar>
#include <gtest/gtest.h>

namespace sovaliko::testing {
namespace {

using state::AppTab;

// The user given to the constructor is signed in through ScreenState before any shell is built.
struct ShellFixture : ScreenState {
    explicit ShellFixture(std::optional<db::AppUser> u) : ScreenState(std::move(u)) {}
    // Width chooses the navigation mode, and `build` is compared with the minimum build set by
    // notices. processEvents lets the shell lay out and react to being shown before a test reads
    // it.
    std::unique_ptr<ui::AppShell> make(int width = 1280, qint64 build = 100) {
        ui::AppShell::Services s{user, notices, nav, gateway, navigator, nullptr, platform.urlLauncher.get(),
                                 build};
        auto shell = std::make_unique<ui::AppShell>(s);
        shell->resize(width, 800);
        shell->show();
        QCoreApplication::processEvents();
        return shell;
    }
};

// Turns tabs into display labels so tab lists compare as readable strings.
QStringList labels(const QList<AppTab>& tabs) {
    QStringList out;
    for (auto t : tabs)
        out << ui::ShellTabs::label(t);
    return out;
}

// The manager list has five tabs. After a cashier signs in, the list is rebuilt with four tabs in
// both the bar and the rail, and the selection goes back to index 0.
TEST(ShellTest, TabsFollowTheRoleAndFallBackToTheFirstWhenTheRoleLosesTheSelectedOne) {
    ShellFixture f(makeUser(db::UserRole::manager));
    auto shell = f.make();
    EXPECT_EQ(labels(shell->tabs()), (QStringList{"Accueil", "Produits", "Ventes", "Caisse", "Tables"}));
    // Index 4 is the tables tab in the manager list.
    shell->selectIndex(4);
    ASSERT_EQ(shell->selectedTab(), AppTab::tables);

    f.user.login(makeUser(db::UserRole::cashier));
    EXPECT_EQ(labels(shell->tabs()), (QStringList{"Accueil", "Ventes", "Caisse", "Tables"}));
    EXPECT_EQ(shell->selectedIndex(), 0);
    EXPECT_EQ(shell->bottomBar()->count(), 4);
    EXPECT_EQ(shell->rail()->count(), 4);

    // Nobody signed in: the cashier set.
    EXPECT_EQ(ui::ShellTabs::forRole(std::nullopt), ui::ShellTabs::forRole(db::UserRole::cashier));
}

// Thresholds shown by the cases: under 900 a bottom bar, 900 to 1199 a compact rail, 1200 and up
// an extended rail; the last case checks that narrowing brings the bar back.
TEST(ShellTest, NavigationFollowsTheWindowWidth) {
    ShellFixture f(makeUser(db::UserRole::manager));
    auto shell = f.make(899);
    const struct {
        int width;
        ui::NavigationMode mode;
        bool barVisible;
        bool extended;
    } cases[] = {{899, ui::NavigationMode::bottomBar, true, false},
                 {900, ui::NavigationMode::compactRail, false, false},
                 {1199, ui::NavigationMode::compactRail, false, false},
                 {1200, ui::NavigationMode::extendedRail, false, true},
                 {600, ui::NavigationMode::bottomBar, true, false}};
    for (const auto& c : cases) {
        // processEvents makes the shell handle the resize before the mode is read.
        shell->resize(c.width, 700);
        QCoreApplication::processEvents();
        SCOPED_TRACE(c.width);
        EXPECT_EQ(shell->navigationMode(), c.mode);
        EXPECT_EQ(shell->bottomBar()->isVisible(), c.barVisible);
        EXPECT_EQ(shell->rail()->isVisible(), !c.barVisible);
        // Extension is checked only while the rail is the visible navigation.
        if (!c.barVisible) {
            EXPECT_EQ(shell->rail()->isExtended(), c.extended);
        }
    }
}

// Index 1 is the products tab for a manager, and a count of 0 means no badge. The count is kept
// while a cashier, who has no products tab, is signed in, so it shows again when the manager
// returns.
TEST(ShellTest, LowStockBadgeOnProductsOnlyWhenAboveZero) {
    ShellFixture f(makeUser(db::UserRole::manager));
    auto shell = f.make(800);
    shell->setLowStockCount(3);
    EXPECT_EQ(shell->bottomBar()->item(1)->badge(), 3);
    EXPECT_EQ(shell->rail()->item(1)->badge(), 3);
    shell->setLowStockCount(0);
    EXPECT_EQ(shell->bottomBar()->item(1)->badge(), 0);
    // The badge follows the products tab through a role change and back.
    shell->setLowStockCount(2);
    f.user.login(makeUser(db::UserRole::cashier));
    // No cashier tab carries the badge.
    for (int i = 0; i < shell->bottomBar()->count(); ++i)
        EXPECT_EQ(shell->bottomBar()->item(i)->badge(), 0);
    f.user.login(makeUser(db::UserRole::manager));
    EXPECT_EQ(shell->bottomBar()->item(1)->badge(), 2);
}

// nav.go(tab, subTab) selects the tab and then sets the page's sub-tab. The same request a second
// time changes nothing, and a sub-tab past the end is clamped, here 9 to 3.
TEST(ShellTest, CreditsShortcutSelectsCashDeskThenItsCreditsSubTab) {
    ShellFixture f(makeUser(db::UserRole::manager));
    auto shell = f.make();
    f.nav.go(AppTab::cashier, 1);
    EXPECT_EQ(shell->selectedTab(), AppTab::cashier);
    EXPECT_EQ(shell->page(AppTab::cashier)->currentSubTab(), 1);
    // Pressed again while there: nothing visible changes.
    f.nav.go(AppTab::cashier, 1);
    EXPECT_EQ(shell->selectedTab(), AppTab::cashier);
    EXPECT_EQ(shell->page(AppTab::cashier)->currentSubTab(), 1);
    // A sub-tab past the end is clamped; history of the sales.
    f.nav.go(AppTab::cashier, 9);
    EXPECT_EQ(shell->page(AppTab::cashier)->currentSubTab(), 3);
    f.nav.go(AppTab::orders, 1);
    EXPECT_EQ(shell->selectedTab(), AppTab::orders);
    EXPECT_EQ(shell->page(AppTab::orders)->currentSubTab(), 1);
}

// The cashier list has no products tab, so the request is dropped and the cashier tab at index 2
// stays selected.
TEST(ShellTest, RequestForATabTheRoleLacksIsIgnored) {
    ShellFixture f(makeUser(db::UserRole::cashier));
    auto shell = f.make();
    shell->selectIndex(2);
    f.nav.go(AppTab::products, 1);
    EXPECT_EQ(shell->selectedTab(), AppTab::cashier);
}

// The shell runs build 100. The update screen appears only once the minimum passed to
// notices.apply goes above 100, and it goes away when the minimum drops again, here to 0.
TEST(ShellTest, RaisedMinimumBuildSwitchesARunningShellToTheUpdateScreen) {
    ShellFixture f(makeUser(db::UserRole::manager));
    auto shell = f.make(1280, 100);
    EXPECT_FALSE(shell->showsForcedUpdate());
    f.notices.apply({}, 0, 100, QStringLiteral("https://sovaliko.app/maj"));
    EXPECT_FALSE(shell->showsForcedUpdate()) << "equal to the minimum is allowed";
    f.notices.apply({}, 0, 101, QStringLiteral("https://sovaliko.app/maj"));
    EXPECT_TRUE(shell->showsForcedUpdate());
    EXPECT_EQ(shell->forcedUpdateScreen()->updateUrl(), QStringLiteral("https://sovaliko.app/maj"));
    f.notices.apply({}, 0, 0, QStringLiteral("https://sovaliko.app"));
    EXPECT_FALSE(shell->showsForcedUpdate());
}

// openUpdate returns false and launches nothing for a javascript: address, a file: address, an
// address with no scheme or an empty one; the https address reaches the launcher exactly once.
TEST(ShellTest, ForcedUpdateOpensOnlyWebAddresses) {
    ShellFixture f(makeUser(db::UserRole::manager));
    auto shell = f.make();
    auto* screen = shell->forcedUpdateScreen();
    for (const QString& bad : {QStringLiteral("javascript:alert(1)"), QStringLiteral("file:///etc/passwd"),
                               QStringLiteral("sovaliko.app"), QString()}) {
        screen->setUpdateUrl(bad);
        EXPECT_FALSE(screen->openUpdate()) << bad.toStdString();
    }
    EXPECT_TRUE(f.platform.urlLauncher->launched.isEmpty());
    screen->setUpdateUrl(QStringLiteral("https://sovaliko.app/telecharger"));
    EXPECT_TRUE(screen->openUpdate());
    ASSERT_EQ(f.platform.urlLauncher->launched.size(), 1);
}

// The count after show is read rather than fixed, since showing may start refreshes more than one
// way; after that, each foreground push adds exactly one.
TEST(ShellTest, RefreshesWhenFirstShownAndOnEveryPushMessage) {
    ShellFixture f(makeUser(db::UserRole::manager));
    auto shell = f.make();
    // Showing may also count as coming back to the foreground: the refreshes join into one run.
    const int afterShow = f.gateway.refreshes;
    EXPECT_GE(afterShow, 1);
    platform::PushMessage plain;
    shell->onForegroundMessage(plain);
    EXPECT_EQ(f.gateway.refreshes, afterShow + 1);
    EXPECT_EQ(shell->messenger()->current(), nullptr) << "no notification, no message";
}

// A stock_alert with a notification shows a message to a manager. Opening it selects products with
// sub-tab 1 after a delay, hence the wait.
TEST(ShellTest, StockAlertShowsActionForManagerAndOpensInventory) {
    ShellFixture f(makeUser(db::UserRole::manager));
    auto shell = f.make();
    platform::PushMessage alert;
    alert.data.insert(QStringLiteral("type"), QStringLiteral("stock_alert"));
    alert.notification = platform::PushNotification{QStringLiteral("Stock bas"), QStringLiteral("Flag : 2")};
    shell->onForegroundMessage(alert);
    ASSERT_NE(shell->messenger()->current(), nullptr);
    shell->onOpenedMessage(alert);
    ASSERT_TRUE(waitUntil([&] { return shell->selectedTab() == AppTab::products; }));
    EXPECT_EQ(shell->page(AppTab::products)->currentSubTab(), 1);
}

// For a cashier, each of the two handlers still refreshes once, but no message is shown and the
// first tab stays selected; qWait gives any queued navigation time to run before the checks.
TEST(ShellTest, StockAlertOnCashierDeviceRefreshesButNeitherShowsNorNavigates) {
    ShellFixture f(makeUser(db::UserRole::cashier));
    auto shell = f.make();
    const int before = f.gateway.refreshes;
    platform::PushMessage alert;
    alert.data.insert(QStringLiteral("type"), QStringLiteral("stock_alert"));
    alert.notification = platform::PushNotification{QStringLiteral("Stock bas"), std::nullopt};
    shell->onForegroundMessage(alert);
    shell->onOpenedMessage(alert);
    QTest::qWait(20);
    EXPECT_EQ(f.gateway.refreshes, before + 2);
    EXPECT_EQ(shell->messenger()->current(), nullptr);
    EXPECT_EQ(shell->selectedIndex(), 0);
}

} // namespace
} // namespace sovaliko::testing
