/*
 * Wraps one screen and listens to the NavNotifier; a request naming this wrapper's tab selects a
 * sub-tab on the first QTabBar found under the child.
 */
#include "ui/shell/SubTabListener.h"

#include <QTabBar>
#include <QVBoxLayout>

namespace sovaliko::ui {

SubTabListener::SubTabListener(state::AppTab tab, state::NavNotifier& nav, QWidget* child, QWidget* parent)
    : QWidget(parent), _tab(tab), _child(child) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    connect(&nav, &state::NavNotifier::requested, this, &SubTabListener::_onRequest);
}

QTabBar* SubTabListener::_tabBar() const {
    return _child->findChild<QTabBar*>();
}

void SubTabListener::_onRequest(const state::NavRequest& request) {
    if (request.tab != _tab) return;
    QTabBar* bar = _tabBar();
    // A bar with no tabs would give clamp an upper bound of −1, so it is skipped; otherwise subTab
    // 5 on two tabs selects 1, and −1 selects 0.
    if (!bar || bar->count() == 0) return;
    bar->setCurrentIndex(std::clamp(request.subTab, 0, bar->count() - 1));
}

} // namespace sovaliko::ui
