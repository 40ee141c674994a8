#include "DesktopClipboard.h"

#include "platform/PlatformError.h"

#include <QClipboard>
#include <QGuiApplication>

namespace sovaliko::desktop {

namespace {
QClipboard* systemClipboard() {
    // Looked up at each use: the command-line companion has no GUI application at all.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw platform::PlatformError(QStringLiteral("Le presse-papiers n'est pas disponible."));
    return QGuiApplication::clipboard();
}
} // namespace

void DesktopClipboard::setText(const QString& text) {
    systemClipboard()->setText(text);
}

QString DesktopClipboard::text() const {
    return systemClipboard()->text();
}

} // namespace sovaliko::desktop
