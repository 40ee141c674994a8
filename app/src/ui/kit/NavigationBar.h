#pragma once

#include "ui/kit/NavDestination.h"

#include <QList>
#include <QWidget>

class QButtonGroup;

namespace sovaliko::ui {

class NavItem;

// The bottom navigation bar of narrow screens: white, a light shadow above it, one destination
// per tab with its label under the icon.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit NavigationBar(const QList<NavDestination>& destinations, QWidget* parent = nullptr);

    int selectedIndex() const;
    void setSelectedIndex(int index);
    void setBadge(int index, int count);
    NavItem* item(int index) const;
    int count() const { return static_cast<int>(_items.size()); }

signals:
    void destinationSelected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<NavItem*> _items;
    QButtonGroup* _group;
};

} // namespace sovaliko::ui
