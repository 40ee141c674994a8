/*
 * Lays out one stacked NavItem per destination in an exclusive button group whose ids equal the
 * list indexes, so selectedIndex(), setSelectedIndex(), setBadge() and item() all address items by
 * that index and ignore out-of-range ones. A click is forwarded as destinationSelected(index); the
 * first item starts checked.
 */
#include "ui/kit/NavigationBar.h"

#include "ui/kit/AppTheme.h"
#include "ui/kit/NavItem.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

namespace sovaliko::ui {

namespace {
constexpr int kShadow = 6; // the soft shadow is painted inside the bar's own top strip
}

NavigationBar::NavigationBar(const QList<NavDestination>& destinations, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("navigationBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // 80 pixels of bar plus the 6-pixel shadow strip; the top margin of 12 keeps the items below
    // the strip.
    setFixedHeight(80 + kShadow);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, kShadow + 6, 8, 8);
    row->setSpacing(4);
    _group = new QButtonGroup(this);
    _group->setExclusive(true);
    for (int i = 0; i < destinations.size(); ++i) {
        auto* item = new NavItem(destinations[i], NavItem::Shape::stacked, this);
        item->setObjectName(QStringLiteral("navDestination%1").arg(i));
        item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        _group->addButton(item, i);
        _items << item;
        row->addWidget(item);
    }
    if (!_items.isEmpty()) _items.first()->setChecked(true);
    // setSelectedIndex() checks an item without clicking it, so it does not emit
    // destinationSelected.
    connect(_group, &QButtonGroup::idClicked, this, &NavigationBar::destinationSelected);
}

int NavigationBar::selectedIndex() const {
    // −1 when no item is checked, as with an empty destination list.
    return _group->checkedId();
}

void NavigationBar::setSelectedIndex(int index) {
    if (index >= 0 && index < _items.size()) _items[index]->setChecked(true);
}

void NavigationBar::setBadge(int index, int count) {
    if (index >= 0 && index < _items.size()) _items[index]->setBadge(count);
}

NavItem* NavigationBar::item(int index) const {
    return index >= 0 && index < _items.size() ? _items[index] : nullptr;
}

void NavigationBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The strip is filled with the background colour, then with a gradient from transparent to a
    // faint dark at its bottom edge, over the white bar below.
    QLinearGradient shadow(0, 0, 0, kShadow);
    shadow.setColorAt(0, QColor(29, 27, 24, 0));
    shadow.setColorAt(1, QColor(29, 27, 24, 22));
    painter.fillRect(QRect(0, 0, width(), kShadow), AppTheme::background);
    painter.fillRect(QRect(0, 0, width(), kShadow), shadow);
    painter.fillRect(QRect(0, kShadow, width(), height() - kShadow), Qt::white);
}

} // namespace sovaliko::ui
