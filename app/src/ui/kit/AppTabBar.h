#pragma once

#include <QStringList>

class QTabBar;
class QWidget;

namespace sovaliko::ui {

// The tab bar placed under a screen's app bar: one tab per label, white 3-thick selection
// indicator, no divider, selected labels white and the others white at 70 % opacity.
QTabBar* appTabBar(const QStringList& labels, QWidget* parent = nullptr);

} // namespace sovaliko::ui
