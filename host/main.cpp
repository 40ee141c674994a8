#include "AppEntry.h"
#include "DesktopPlatform.h"

#include <QApplication>
#include <QLibrary>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLibrary lib(QApplication::applicationDirPath() + QStringLiteral("/data/libsovaliko_app.so"));
    auto create = reinterpret_cast<SovalikoAppCreateFn>(lib.resolve("sovaliko_app_create"));
    if (!create) return 1;
    sovaliko::platform::Platform platform;
    sovaliko::desktop::registerDesktopPlugins(platform);
    QWidget window;
    sovaliko::HostStart start{QApplication::arguments().mid(1), &platform, &window};
    if (!create(&start)) return 1;
    window.show();
    return app.exec();
}
