/*
 * Frames a tab screen as an app bar above a stack of pages, one empty state per sub-tab. When
 * sub-tabs exist, a tab bar sits in the app bar's bottom slot and its currentChanged drives the
 * stack's index. setPage later swaps one placeholder for a real page at the same index.
 */
#include "ui/shell/TabPage.h"

#include "ui/kit/AppBar.h"
#include "ui/kit/AppTabBar.h"
#include "ui/kit/EmptyState.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace sovaliko::ui {

TabPage::TabPage(const QString& title, const QStringList& subTabs, QWidget* trailing, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _appBar = new AppBar(title, this);
    if (trailing) _appBar->addAction(trailing);
    layout->addWidget(_appBar);
    _pages = new QStackedWidget(this);
    // Without sub-tabs one page named after the title is still made, so index 0 exists for
    // setPage.
    const QStringList pages = subTabs.isEmpty() ? QStringList{title} : subTabs;
    for (const QString& page : pages)
        _pages->addWidget(
            new EmptyState(page, QStringLiteral("Cet écran arrive bientôt."), KitIcons::Empty, _pages));
    if (!subTabs.isEmpty()) {
        _tabBar = appTabBar(subTabs, _appBar);
        _appBar->setBottom(_tabBar);
        connect(_tabBar, &QTabBar::currentChanged, _pages, &QStackedWidget::setCurrentIndex);
    }
    layout->addWidget(_pages, 1);
}

int TabPage::currentSubTab() const {
    // Without a tab bar the only page is 0.
    return _tabBar ? _tabBar->currentIndex() : 0;
}

void TabPage::setPage(int subTab, QWidget* page) {
    QWidget* old = _pages->widget(subTab);
    // An index past the stack's pages returns null and the call does nothing.
    if (!old) return;
    // Inserting at the same index pushes the old page to subTab + 1; removing it then leaves every
    // page at its tab's index.
    _pages->insertWidget(subTab, page);
    _pages->removeWidget(old);
    old->deleteLater();
    // Inserting and removing may move the stack's current page, so it is set back to the tab bar's
    // selection.
    if (_tabBar) _pages->setCurrentIndex(_tabBar->currentIndex());
}

} // namespace sovaliko::ui
