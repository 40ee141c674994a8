/*
 * Builds and paints the side navigation rail: a brand header, one checkable NavItem per
 * destination in a vertical column, and an optional trailing widget at the bottom. The constructor
 * and setExtended both go through _build, which tears the column down and recreates the header,
 * items and button group in the current shape. _badges, _selected and _trailing carry state across
 * those rebuilds. Clicks reach the exclusive QButtonGroup, which records the index and re-emits it
 * as destinationSelected.
 */
#include "ui/kit/NavigationRail.h"

#include "ui/kit/AppTheme.h"
#include "ui/kit/BrandSymbol.h"
#include "ui/kit/NavItem.h"
#include "ui/kit/Wordmark.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace sovaliko::ui {

namespace {
// Every fixed width and right margin below adds this strip, so items never overlap the shadow.
constexpr int kShadow = 6; // painted inside the rail's own right strip
}

NavigationRail::NavigationRail(const QList<NavDestination>& destinations, bool extended, QWidget* parent)
    : QWidget(parent), _destinations(destinations), _extended(extended) {
    setObjectName(QStringLiteral("navigationRail"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // One badge count per destination, kept apart from the items so that a rebuild can restore
    // them.
    for (int i = 0; i < destinations.size(); ++i)
        _badges << 0;
    _column = new QVBoxLayout(this);
    _build();
}

void NavigationRail::_build() {
    // Rebuilt from scratch when switching between compact and extended: the two shapes share no
    // geometry, and switching happens only on a window resize across 1200.
    while (QLayoutItem* item = _column->takeAt(0)) {
        QWidget* old = item->widget();
        // The trailing widget survives the rebuild and is added back at the bottom of the new
        // column; deleting the layout item leaves the widget itself alone.
        if (old && old != _trailing) {
            // Detached at once so the rail holds only the new shape; deleted later because this
            // may run inside one of the old items' own signals.
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
    _items.clear();
    // The old group goes with its old buttons; the new group is exclusive, so checking one item
    // unchecks the rest.
    if (_group) _group->deleteLater();
    _group = new QButtonGroup(this);
    _group->setExclusive(true);

    if (_extended) {
        static_assert(240 >= extendedMinimumWidth);
        // Example: extended gives 246 wide with a right margin of 22, compact gives 102 wide with
        // 14; the extra 6 in both is the shadow strip.
        setFixedWidth(240 + kShadow);
        _column->setContentsMargins(16, 20, 16 + kShadow, 16);
    } else {
        setFixedWidth(compactWidth + kShadow);
        _column->setContentsMargins(8, 20, 8 + kShadow, 16);
    }
    _column->setSpacing(6);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(_extended ? 8 : 0, 0, 0, 0);
    headerRow->setSpacing(10);
    auto* symbol = new BrandSymbol(header);
    symbol->setObjectName(QStringLiteral("railSymbol"));
    symbol->setFixedSize(40, 40);
    if (_extended) {
        headerRow->addWidget(symbol);
        auto* wordmark = new Wordmark(24, header);
        wordmark->setObjectName(QStringLiteral("railWordmark"));
        headerRow->addWidget(wordmark);
        headerRow->addStretch();
    } else {
        headerRow->addStretch();
        headerRow->addWidget(symbol);
        headerRow->addStretch();
    }
    _column->addWidget(header);
    _column->addSpacing(20);

    const auto shape = _extended ? NavItem::Shape::inline_ : NavItem::Shape::stacked;
    for (int i = 0; i < _destinations.size(); ++i) {
        auto* item = new NavItem(_destinations[i], shape, this);
        item->setObjectName(QStringLiteral("navDestination%1").arg(i));
        item->setBadge(_badges[i]);
        _group->addButton(item, i);
        _items << item;
        _column->addWidget(item);
    }
    _column->addStretch();
    if (_trailing) _column->addWidget(_trailing, 0, _extended ? Qt::AlignLeft : Qt::AlignHCenter);
    // Restores the selection carried in _selected onto the new items; an out-of-range value leaves
    // none checked.
    setSelectedIndex(_selected);
    connect(_group, &QButtonGroup::idClicked, this, [this](int id) {
        _selected = id;
        emit destinationSelected(id);
    });
}

void NavigationRail::setExtended(bool extended) {
    if (extended == _extended) return;
    _extended = extended;
    _build();
}

int NavigationRail::selectedIndex() const {
    // Reads the group rather than _selected, so it gives -1 when no item is checked.
    return _group->checkedId();
}

void NavigationRail::setSelectedIndex(int index) {
    // Out-of-range indices are ignored, as in setBadge; checking an item from here does not emit
    // destinationSelected, which only follows clicks.
    if (index < 0 || index >= _items.size()) return;
    _selected = index;
    _items[index]->setChecked(true);
}

void NavigationRail::setBadge(int index, int count) {
    if (index < 0 || index >= _items.size()) return;
    _badges[index] = count;
    _items[index]->setBadge(count);
}

NavItem* NavigationRail::item(int index) const {
    return index >= 0 && index < _items.size() ? _items[index] : nullptr;
}

void NavigationRail::setTrailing(QWidget* widget) {
    // The previous trailing widget is scheduled for deletion, so the rail takes ownership of
    // whatever is passed here.
    if (_trailing) _trailing->deleteLater();
    _trailing = widget;
    if (_trailing) {
        _trailing->setParent(this);
        _column->addWidget(_trailing, 0, _extended ? Qt::AlignLeft : Qt::AlignHCenter);
    }
}

void NavigationRail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int body = width() - kShadow;
    painter.fillRect(QRect(0, 0, body, height()), Qt::white);
    // The gradient runs left to right across the strip, from a faint warm shade at its left edge
    // to fully transparent, over the theme background.
    QLinearGradient shadow(body, 0, width(), 0);
    shadow.setColorAt(0, QColor(29, 27, 24, 22));
    shadow.setColorAt(1, QColor(29, 27, 24, 0));
    painter.fillRect(QRect(body, 0, kShadow, height()), AppTheme::background);
    painter.fillRect(QRect(body, 0, kShadow, height()), shadow);
}

} // namespace sovaliko::ui
