#include "DesktopPlatform.h"

#include "DesktopClipboard.h"
#include "DesktopDirectories.h"
#include "DesktopFeedback.h"
#include "DesktopFilePicker.h"
#include "DesktopMonotonicClock.h"
#include "DesktopPrinting.h"
#include "DesktopShare.h"
#include "DesktopUrlLauncher.h"
#include "FileSecureStorage.h"
#include "InertPushMessaging.h"
#include "KeychainSecureStorage.h"
#include "SettingsPreferences.h"
#include "platform/PlatformError.h"

#include <QDir>
#include <QTextStream>

#include <cstdio>

namespace sovaliko::desktop {

namespace {
const QString kAppLinks = QStringLiteral("app_links");
const QString kFileSelector = QStringLiteral("file_selector");
const QString kPushCore = QStringLiteral("push_core");
const QString kSecureStorage = QStringLiteral("secure_storage");
const QString kPermissions = QStringLiteral("permissions");
const QString kBluetoothPrinting = QStringLiteral("bluetooth_thermal_printing");
const QString kPrinting = QStringLiteral("printing");
const QString kShare = QStringLiteral("share");
const QString kUrlLauncher = QStringLiteral("url_launcher");
} // namespace

QStringList registeredPluginNames() {
    return {kAppLinks,          kFileSelector, kPushCore, kSecureStorage, kPermissions,
            kBluetoothPrinting, kPrinting,     kShare,    kUrlLauncher};
}

std::shared_ptr<platform::SecureStorage> secureStorageFromEnvironment() {
    const QString setting = qEnvironmentVariable("SOVALIKO_SECURE_STORE");
    if (setting.isEmpty()) return std::make_shared<KeychainSecureStorage>();
    const QString prefix = QStringLiteral("file:");
    if (!setting.startsWith(prefix) || setting.size() == prefix.size())
        throw platform::PlatformError(
            QStringLiteral("SOVALIKO_SECURE_STORE doit avoir la forme file:CHEMIN (valeur reçue : %1).")
                .arg(setting));
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(setting.mid(prefix.size())));
    QTextStream(stderr) << FileSecureStorage::warning(path) << Qt::endl;
    return std::make_shared<FileSecureStorage>(path);
}

void registerDesktopPlugins(platform::Platform& platform) {
    // Services every start needs before any plug-in: the data folders and the preferences.
    auto directories = std::make_shared<DesktopDirectories>(DesktopDirectories::defaultSupportDir(),
                                                            DesktopDirectories::defaultTempDir());
    platform.directories = directories;
    platform.preferences =
        std::make_shared<SettingsPreferences>(directories->supportDir() + QStringLiteral("/preferences.ini"));
    auto clipboard = std::make_shared<DesktopClipboard>();
    platform.clipboard = clipboard;
    platform.feedback = std::make_shared<DesktopFeedback>();
    if (DesktopMonotonicClock::isAvailable())
        platform.monotonicClock = std::make_shared<DesktopMonotonicClock>();

    // The plug-ins, in the host's order. A desktop window is not opened from links: the name is
    // recorded so that the order stays the one every host follows, with nothing behind it.
    platform.noteRegistered(kAppLinks);

    auto picker = std::make_shared<DesktopFilePicker>();
    platform.filePicker = picker;
    platform.noteRegistered(kFileSelector);

    platform.push = std::make_shared<InertPushMessaging>();
    platform.noteRegistered(kPushCore);

    platform.secureStorage = secureStorageFromEnvironment();
    platform.noteRegistered(kSecureStorage);

    // Desktop programs hold no run-time permissions (camera, photos…) to ask for: name only.
    platform.noteRegistered(kPermissions);

    // Receipt printers are reached through the system print dialog below; no Bluetooth
    // printing is offered on the desktop: name only.
    platform.noteRegistered(kBluetoothPrinting);

    platform.printing = std::make_shared<DesktopPrinting>();
    platform.noteRegistered(kPrinting);

    platform.share = std::make_shared<DesktopShare>(clipboard, picker);
    platform.noteRegistered(kShare);

    platform.urlLauncher = std::make_shared<DesktopUrlLauncher>();
    platform.noteRegistered(kUrlLauncher);
}

} // namespace sovaliko::desktop
