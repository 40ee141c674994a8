#pragma once

#include "state/NavNotifier.h"

#include <QPointer>
#include <QWidget>

class QTabBar;

namespace sovaliko::ui {

// Shows its child unchanged and, while shown, moves the child's tab bar to the sub-tab that a
// navigation request names for its tab (clamped to the tabs there are).
class SubTabListener : public QWidget {
    Q_OBJECT

public:
    SubTabListener(state::AppTab tab, state::NavNotifier& nav, QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return _child; }

private:
    void _onRequest(const state::NavRequest& request);
    QTabBar* _tabBar() const;

    state::AppTab _tab;
    QWidget* _child;
};

} // namespace sovaliko::ui
