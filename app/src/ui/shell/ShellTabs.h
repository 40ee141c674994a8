#pragma once

#include "db/Enums.h"
#include "state/NavNotifier.h"
#include "ui/kit/NavDestination.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace sovaliko::ui {

// The shell's tabs: which ones a role sees, in order, with their labels, icons and sub-tabs.
class ShellTabs {
public:
    // A manager sees five tabs, a cashier four; with nobody signed in the cashier set applies.
    static QList<state::AppTab> forRole(std::optional<db::UserRole> role);
    static QString label(state::AppTab tab);
    static NavDestination destination(state::AppTab tab);
    // The sub-tabs of the tab screens that have a tab bar of their own (empty for the others).
    static QStringList subTabs(state::AppTab tab, std::optional<db::UserRole> role);
};

} // namespace sovaliko::ui
