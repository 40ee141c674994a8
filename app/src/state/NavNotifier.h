#pragma once

#include <QObject>

#include <optional>

namespace sovaliko::state {

// The top-level tabs of the shell (never stored).
enum class AppTab { dashboard, products, orders, cashier, tables };

// A request to show a tab and, inside it, a sub-tab.
struct NavRequest {
    AppTab tab = AppTab::dashboard;
    int subTab = 0;
    quint64 serial = 0; // every request is new, even for the same tab
};

// Lets any screen ask the shell for a tab (and the tab's screen for a sub-tab).
class NavNotifier : public QObject {
    Q_OBJECT

public:
    explicit NavNotifier(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<NavRequest>& state() const { return _state; }

    // Asking twice for the same tab notifies twice: the second press of a shortcut still counts.
    void go(AppTab tab, int subTab = 0) {
        _state = NavRequest{tab, subTab, ++_serial};
        emit requested(*_state);
    }

signals:
    void requested(const sovaliko::state::NavRequest& request);

private:
    std::optional<NavRequest> _state;
    quint64 _serial = 0;
};

} // namespace sovaliko::state
