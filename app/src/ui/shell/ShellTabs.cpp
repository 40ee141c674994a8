/*
 * Stateless lookups that map the app's tabs to what the shell shows. forRole gives the ordered tab
 * list, label the French title, destination pairs that title with two icons drawn from one glyph,
 * and subTabs the titles of a tab's own tab bar. Every call rebuilds its result, so callers may
 * keep or change the lists freely.
 */
#include "ui/shell/ShellTabs.h"

#include "ui/kit/AppTheme.h"
#include "ui/kit/KitIcons.h"

namespace sovaliko::ui {

using state::AppTab;

QList<AppTab> ShellTabs::forRole(std::optional<db::UserRole> role) {
    // An empty optional never equals manager, so with nobody signed in the shorter list without
    // products applies.
    if (role == db::UserRole::manager)
        return {AppTab::dashboard, AppTab::products, AppTab::orders, AppTab::cashier, AppTab::tables};
    return {AppTab::dashboard, AppTab::orders, AppTab::cashier, AppTab::tables};
}

QString ShellTabs::label(AppTab tab) {
    switch (tab) {
    case AppTab::dashboard:
        return QStringLiteral("Accueil");
    case AppTab::products:
        return QStringLiteral("Produits");
    case AppTab::orders:
        return QStringLiteral("Ventes");
    case AppTab::cashier:
        return QStringLiteral("Caisse");
    case AppTab::tables:
        return QStringLiteral("Tables");
    }
    // Reached only for a value outside the enumerators, giving an empty label.
    return {};
}

NavDestination ShellTabs::destination(AppTab tab) {
    // Starts at a valid glyph so an out-of-range tab still gets an icon.
    KitIcons::Glyph glyph = KitIcons::Dashboard;
    switch (tab) {
    case AppTab::dashboard:
        glyph = KitIcons::Dashboard;
        break;
    case AppTab::products:
        glyph = KitIcons::RestaurantMenu;
        break;
    case AppTab::orders:
        glyph = KitIcons::Receipt;
        break;
    case AppTab::cashier:
        glyph = KitIcons::PointOfSale;
        break;
    case AppTab::tables:
        glyph = KitIcons::Table;
        break;
    }
    // Both icons come from the same glyph: the first in muted ink, the second in the darker
    // primary with the extra true argument.
    return NavDestination{label(tab), KitIcons::icon(glyph, AppTheme::mutedInk),
                          KitIcons::icon(glyph, AppTheme::primaryDark, true)};
}

QStringList ShellTabs::subTabs(AppTab tab, std::optional<db::UserRole> role) {
    switch (tab) {
    case AppTab::products:
        return {QStringLiteral("Liste des produits"), QStringLiteral("Inventaire")};
    case AppTab::orders:
        return {QStringLiteral("En cours"), QStringLiteral("Historique")};
    case AppTab::cashier:
        // Managers get four cashier sub-tabs; anyone else, including an empty role, gets the first
        // two only.
        if (role == db::UserRole::manager)
            return {QStringLiteral("Caisse"), QStringLiteral("Crédits"), QStringLiteral("Bénéfices"),
                    QStringLiteral("Point")};
        return {QStringLiteral("Caisse"), QStringLiteral("Crédits")};
    // The dashboard and tables tabs have no tab bar of their own.
    default:
        return {};
    }
}

} // namespace sovaliko::ui
