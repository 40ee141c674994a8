/*
 * Installs a column layout on the screen with the app bar on top and a scroll area taking all
 * remaining height below it; the bar is returned so the caller can add to it.
 */
#include "ui/kit/FormPage.h"

#include "ui/kit/AppBar.h"
#include "ui/kit/ResponsiveCenter.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace sovaliko::ui {

AppBar* FormPage::build(QWidget* screen, const QString& title, QWidget* body, int maxWidth) {
    auto* root = new QVBoxLayout(screen);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* bar = new AppBar(title, screen);
    root->addWidget(bar);
    auto* scroll = new QScrollArea(screen);
    scroll->setWidgetResizable(true);
    scroll->setWidget(new ResponsiveCenter(maxWidth, body));
    root->addWidget(scroll, 1);
    return bar;
}

} // namespace sovaliko::ui
