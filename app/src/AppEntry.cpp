#include "AppEntry.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

extern "C" QWidget* sovaliko_app_create(const sovaliko::HostStart* start) {
    if (!start || !start->window || !start->platform) return nullptr;
    auto* root = new QWidget(start->window);
    auto* layout = new QVBoxLayout(root);
    layout->addWidget(new QLabel(QStringLiteral("Sovaliko"), root));
    return root;
}
