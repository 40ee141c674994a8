#pragma once

#include <QWidget>

class QTabBar;
class QStackedWidget;

namespace sovaliko::ui {

class AppBar;

// A tab screen's frame: the app bar with its title, the account control on the right, the
// optional sub-tab bar under it, and one page per sub-tab. Screens not built yet show a calm
// empty state in each page.
class TabPage : public QWidget {
    Q_OBJECT

public:
    TabPage(const QString& title, const QStringList& subTabs, QWidget* trailing, QWidget* parent = nullptr);

    AppBar* appBar() const { return _appBar; }
    QTabBar* tabBar() const { return _tabBar; }
    int currentSubTab() const;
    // Replaces the empty page of a sub-tab (0 when there are no sub-tabs).
    void setPage(int subTab, QWidget* page);

private:
    AppBar* _appBar;
    QTabBar* _tabBar = nullptr;
    QStackedWidget* _pages;
};

} // namespace sovaliko::ui
