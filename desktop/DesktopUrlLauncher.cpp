#include "DesktopUrlLauncher.h"

#include <QDesktopServices>
#include <QGuiApplication>

namespace sovaliko::desktop {

bool DesktopUrlLauncher::launch(const QUrl& url) {
    if (!isAllowed(url)) return false;
    // Without a GUI application (sovaliko-cli) there is no desktop session to hand the address to.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return QDesktopServices::openUrl(url);
}

} // namespace sovaliko::desktop
