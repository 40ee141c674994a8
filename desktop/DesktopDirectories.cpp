/*
 * Resolves and creates the two folders the desktop build works in. The support folder comes from
 * the environment or the user's data location. The temporary folder is one per user and restricted
 * to its owner. The constructor creates both through ensureDir and throws PlatformError if either
 * fails.
 */
#include "DesktopDirectories.h"

#include "platform/PlatformError.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace sovaliko::desktop {

namespace {

QString ensureDir(const QString& path, bool ownerOnly) {
    // The path is made absolute and cleaned, so relative paths and ".." segments give one
    // canonical name for messages and getters.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (!QDir().mkpath(clean))
        throw platform::PlatformError(QStringLiteral("Le dossier %1 ne peut pas être créé.").arg(clean));
    // Only the temporary folder is restricted. Because mkpath also succeeds on an existing folder,
    // a folder left from an earlier run is restricted again.
    if (ownerOnly && !QFile::setPermissions(clean, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner))
        throw platform::PlatformError(
            QStringLiteral("Les droits du dossier %1 ne peuvent pas être restreints.").arg(clean));
    return clean;
}

} // namespace

DesktopDirectories::DesktopDirectories(QString supportDir, QString tempDir)
    : _support(ensureDir(supportDir, false)), _temp(ensureDir(tempDir, true)) {}

QString DesktopDirectories::defaultSupportDir() {
    const QString fromEnv = qEnvironmentVariable("SOVALIKO_DATA_DIR");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Sovaliko");
}

QString DesktopDirectories::defaultTempDir() {
    // The system's temporary folder may be shared by every user (/tmp): one folder per user.
#ifdef Q_OS_UNIX
    return QDir::tempPath() + QStringLiteral("/sovaliko-%1").arg(::getuid());
#else
    return QDir::tempPath() + QStringLiteral("/Sovaliko");
#endif
}

} // namespace sovaliko::desktop
