#pragma once

#include "db/Enums.h"
#include "platform/PushMessaging.h"
#include "state/NavNotifier.h"
#include "ui/kit/Responsive.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QStackedLayout;
class QStackedWidget;
class QTimer;

namespace sovaliko::platform {
class UrlLauncher;
}
namespace sovaliko::state {
class AppNoticesNotifier;
class CurrentUserNotifier;
} // namespace sovaliko::state

namespace sovaliko::ui {

class AccountGateway;
class AppNavigator;
class ForcedUpdateScreen;
class NavigationBar;
class NavigationRail;
class SnackBarMessenger;
class TabPage;

// The main screen once someone is signed in: the tabs their role may use, a bottom bar below
// 900 wide and a side rail from there (extended from 1200), all tab screens alive at once.
// It asks for a cloud refresh when first shown, every 120 s, back in the foreground and on
// every push message, and gives way to the forced update screen while the build is too old.
class AppShell : public QWidget {
    Q_OBJECT

public:
    struct Services {
        state::CurrentUserNotifier& user;
        state::AppNoticesNotifier& notices;
        state::NavNotifier& nav;
        AccountGateway& gateway;
        AppNavigator& navigator;
        platform::PushMessaging* push = nullptr;
        platform::UrlLauncher* launcher = nullptr;
        qint64 buildNumber = 0;
    };
    // Builds the content of a tab page (the tab screens of later work); may leave it empty.
    using TabBuilder = std::function<void(state::AppTab tab, TabPage* page)>;

    static constexpr int refreshIntervalMs = 120'000;

    explicit AppShell(Services services, TabBuilder builder = {}, QWidget* parent = nullptr);
    ~AppShell() override;

    const QList<state::AppTab>& tabs() const { return _tabs; }
    int selectedIndex() const { return _selected; }
    state::AppTab selectedTab() const { return _tabs.value(_selected); }
    void selectIndex(int index);
    TabPage* page(state::AppTab tab) const;
    QWidget* currentPage() const;

    void setLowStockCount(int count);
    int lowStockCount() const { return _lowStock; }

    NavigationMode navigationMode() const { return _mode; }
    NavigationBar* bottomBar() const { return _bar; }
    NavigationRail* rail() const { return _rail; }
    bool showsForcedUpdate() const;
    ForcedUpdateScreen* forcedUpdateScreen() const { return _forced; }
    SnackBarMessenger* messenger() const { return _messenger; }
    int refreshCount() const { return _refreshes; }

    // The push reactions (public so that a host without push can be driven in tests).
    void onForegroundMessage(const platform::PushMessage& message);
    void onOpenedMessage(const platform::PushMessage& message);
    QCoro::Task<> openInventory();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _rebuildTabs();
    void _applyMode(NavigationMode mode);
    void _applyNotices();
    void _applyBadge();
    void _onNav(const state::NavRequest& request);
    QCoro::Task<> _sync();
    std::optional<db::UserRole> _role() const;

    Services _s;
    TabBuilder _builder;
    QList<state::AppTab> _tabs;
    std::optional<db::UserRole> _builtFor;
    bool _built = false;
    int _selected = 0;
    int _lowStock = 0;
    int _refreshes = 0;
    bool _firstShown = false;
    NavigationMode _mode = NavigationMode::bottomBar;

    QStackedLayout* _rootStack;
    QWidget* _main;
    QHBoxLayout* _mainRow;
    QWidget* _column;
    QStackedWidget* _pages;
    QList<TabPage*> _tabPages;
    NavigationBar* _bar = nullptr;
    NavigationRail* _rail = nullptr;
    ForcedUpdateScreen* _forced;
    SnackBarMessenger* _messenger;
    QTimer* _timer;
};

} // namespace sovaliko::ui
