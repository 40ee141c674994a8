#include "AppEntry.h"

#include "core/LocalTimeZone.h"
#include "ui/SovalikoApp.h"

#include <QLocale>

extern "C" QWidget* sovaliko_app_create(const sovaliko::HostStart* start) {
    if (!start || !start->window || !start->platform) return nullptr;
    // Numbers and dates follow French conventions whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    sovaliko::core::pinLocalTimeZone();
    sovaliko::ui::SovalikoApp::prepareApplication(*start->platform);
    auto* app = new sovaliko::ui::SovalikoApp(*start->platform, start->window);
    app->start(); // the window stays empty until the database is open and the splash is ready
    return app;
}
