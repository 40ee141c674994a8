#pragma once

#include "ui/kit/NavDestination.h"

#include <QList>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QVBoxLayout;

namespace sovaliko::ui {

class NavItem;
class Wordmark;

// The side navigation of wide screens: white, a light shadow on its right, the brand symbol on
// top. Compact: labels under the icons. Extended (from 1200 wide): at least 210 wide, labels
// beside the icons and the two-colour wordmark next to the symbol.
class NavigationRail : public QWidget {
    Q_OBJECT
public:
    NavigationRail(const QList<NavDestination>& destinations, bool extended, QWidget* parent = nullptr);

    bool isExtended() const { return _extended; }
    void setExtended(bool extended);
    int selectedIndex() const;
    void setSelectedIndex(int index);
    void setBadge(int index, int count);
    NavItem* item(int index) const;
    int count() const { return static_cast<int>(_items.size()); }
    // A widget placed at the bottom of the rail (an account button, a sync status).
    void setTrailing(QWidget* widget);

    static constexpr int compactWidth = 96;
    static constexpr int extendedMinimumWidth = 210;

signals:
    void destinationSelected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _build();

    QList<NavDestination> _destinations;
    bool _extended;
    QList<NavItem*> _items;
    QList<int> _badges;
    QButtonGroup* _group = nullptr;
    QVBoxLayout* _column = nullptr;
    QWidget* _trailing = nullptr;
    int _selected = 0;
};

} // namespace sovaliko::ui
