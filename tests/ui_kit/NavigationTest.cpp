/*
 * Tests the responsive navigation widgets. The cases cover the width thresholds that choose a
 * bottom bar, a compact rail or an extended rail, and isWide, which judges by the top-level
 * window. They also cover selection, signals and badges on NavigationBar and NavigationRail, and
 * the rail's switch between stacked and inline items, with the wordmark only when extended.
 * ResponsiveCenter's width cap and AppBar keeping its title centred are checked too. fiveTabs
 * feeds the same five destinations to both navigation widgets. Clicks are simulated with QTest and
 * emissions are counted with QSignalSpy.
 */
#include "ui/kit/AppBar.h"
#include "ui/kit/KitIcons.h"
#include "ui/kit/NavItem.h"
#include "ui/kit/NavigationBar.h"
#include "ui/kit/NavigationRail.h"
#include "ui/kit/Responsive.h"
#include "ui/kit/ResponsiveCenter.h"
#include "ui/kit/Wordmark.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace sovaliko::ui;

namespace {

// Five destinations sharing one dashboard icon, with the third member of each left default.
QList<NavDestination> fiveTabs() {
    QList<NavDestination> list;
    for (const char* label : {"Accueil", "Produits", "Ventes", "Caisse", "Tables"})
        list << NavDestination{QString::fromUtf8(label), KitIcons::icon(KitIcons::Dashboard, Qt::black), {}};
    return list;
}

} // namespace

TEST(Navigation, WidthsChooseBarCompactRailOrExtendedRail) {
    // Each threshold is tested one below and at its value, so 899 is still a bar, 900 is already a
    // compact rail and 1200 is extended.
    const std::pair<int, NavigationMode> cases[] = {
        {320, NavigationMode::bottomBar},     {899, NavigationMode::bottomBar},
        {900, NavigationMode::compactRail},   {1199, NavigationMode::compactRail},
        {1200, NavigationMode::extendedRail}, {1920, NavigationMode::extendedRail},
    };
    for (const auto& [width, mode] : cases)
        EXPECT_EQ(navigationModeForWidth(width), mode) << width;
}

// The column stays 300 wide while the window is resized, so the answer follows the window's width
// against the 900 threshold.
TEST(Navigation, IsWideLooksAtTheWindowNotTheWidget) {
    QWidget window;
    auto* column = new QWidget(&window);
    column->resize(300, 100);
    for (const auto& [width, wide] : {std::pair{899, false}, std::pair{900, true}, std::pair{1200, true}}) {
        window.resize(width, 700);
        EXPECT_EQ(isWide(column), wide) << width;
    }
    EXPECT_FALSE(isWide(nullptr));
}

TEST(Navigation, BottomBarSelectsAndShowsBadges) {
    NavigationBar bar(fiveTabs());
    // 899 keeps the bar inside the bottom-bar range.
    bar.resize(899, bar.height());
    QSignalSpy chosen(&bar, &NavigationBar::destinationSelected);
    EXPECT_EQ(bar.selectedIndex(), 0);
    // item(2) is the third destination. One click emits destinationSelected once with index 2 and
    // moves the selection there.
    QTest::mouseClick(bar.item(2), Qt::LeftButton);
    EXPECT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().first().toInt(), 2);
    EXPECT_EQ(bar.selectedIndex(), 2);
    bar.setBadge(1, 3);
    EXPECT_EQ(bar.item(1)->badge(), 3);
    // A badge of 0 reads back as 0.
    bar.setBadge(1, 0);
    EXPECT_EQ(bar.item(1)->badge(), 0);
}

TEST(Navigation, RailIsCompactWithoutWordmarkOrExtendedWithIt) {
    // With false, the rail starts compact: narrower than extendedMinimumWidth, with a railSymbol
    // child, no Wordmark and stacked items.
    NavigationRail rail(fiveTabs(), false);
    EXPECT_LT(rail.width(), NavigationRail::extendedMinimumWidth);
    EXPECT_EQ(rail.findChild<Wordmark*>(), nullptr);
    EXPECT_NE(rail.findChild<QWidget*>(QStringLiteral("railSymbol")), nullptr);
    EXPECT_EQ(rail.item(0)->shape(), NavItem::Shape::stacked);

    // Selection and badge are set before switching so the test can see them survive the items
    // being reshaped.
    rail.setSelectedIndex(3);
    rail.setBadge(1, 3);
    rail.setExtended(true);
    EXPECT_GE(rail.width(), NavigationRail::extendedMinimumWidth);
    EXPECT_NE(rail.findChild<Wordmark*>(QStringLiteral("railWordmark")), nullptr);
    EXPECT_EQ(rail.item(0)->shape(), NavItem::Shape::inline_);
    // Switching shape keeps the selection and the badge.
    EXPECT_EQ(rail.selectedIndex(), 3);
    EXPECT_EQ(rail.item(1)->badge(), 3);
    QSignalSpy chosen(&rail, &NavigationRail::destinationSelected);
    QTest::mouseClick(rail.item(4), Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().first().toInt(), 4);

    // Going back to compact removes the wordmark and keeps index 4, chosen by the last click.
    rail.setExtended(false);
    EXPECT_EQ(rail.findChild<Wordmark*>(), nullptr);
    EXPECT_EQ(rail.selectedIndex(), 4);
}

TEST(ResponsiveCenter, BoundsTheWidthAndCentresAtTheTop) {
    auto* child = new QWidget;
    child->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    ResponsiveCenter center(560, child);
    center.resize(1000, 700);
    center.show();
    // 1000 wide with a 560 cap leaves (1000 − 560) / 2 = 220 on the left. The child keeps the full
    // 700 height because its vertical policy is Expanding.
    EXPECT_EQ(child->geometry(), QRect(220, 0, 560, 700));
    center.resize(400, 700);
    // Narrower than the cap, the child takes the whole 400 width from x 0.
    EXPECT_EQ(child->geometry(), QRect(0, 0, 400, 700));
}

TEST(AppBar, TitleStaysCentredWhateverTheSideButtonsAndBackIsReported) {
    AppBar bar(QStringLiteral("Caisse"));
    auto* back = bar.showBackButton();
    auto* action = new QToolButton;
    action->setFixedSize(120, 44); // a wide trailing control must not push the title aside
    bar.addAction(action);
    bar.resize(900, bar.sizeHint().height());
    bar.show();
    // Pending layout events are processed before geometry is read.
    QApplication::processEvents();
    auto* title = bar.findChild<QLabel*>(QStringLiteral("appBarTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Caisse"));
    // The title's centre, mapped into bar coordinates, must lie within 2 pixels of 450, half of
    // 900, despite the back button on one side and the 120-wide action on the other.
    EXPECT_NEAR(title->mapTo(&bar, title->rect().center()).x(), bar.width() / 2, 2);
    QSignalSpy backs(&bar, &AppBar::backRequested);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(backs.size(), 1);
}
