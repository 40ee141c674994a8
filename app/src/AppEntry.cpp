#include "AppEntry.h"

#include "ui/FirstScreen.h"

#include <QLocale>

extern "C" QWidget* sovaliko_app_create(const sovaliko::HostStart* start) {
    if (!start || !start->window || !start->platform) return nullptr;
    // Numbers and dates follow French conventions whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    return new sovaliko::ui::FirstScreen(start->window);
}
