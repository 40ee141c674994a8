/*
 * Creates a tab bar for the app bar's bottom area, with one tab per label, tabs stretched across
 * the width, labels never elided and scroll buttons when the tabs overflow.
 */
#include "ui/kit/AppTabBar.h"

#include <QTabBar>

namespace sovaliko::ui {

QTabBar* appTabBar(const QStringList& labels, QWidget* parent) {
    auto* bar = new QTabBar(parent);
    bar->setObjectName(QStringLiteral("appTabBar"));
    bar->setDrawBase(false);
    bar->setExpanding(true);
    bar->setDocumentMode(true);
    bar->setUsesScrollButtons(true);
    bar->setElideMode(Qt::ElideNone);
    bar->setCursor(Qt::PointingHandCursor);
    for (const QString& label : labels)
        bar->addTab(label);
    return bar;
}

} // namespace sovaliko::ui
