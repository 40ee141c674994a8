#pragma once

#include "platform/AppDirectories.h"

namespace sovaliko::desktop {

// The application support directory (database, shop logo, preferences) and a temporary
// directory private to the user. Both are created on construction; PlatformError otherwise.
class DesktopDirectories : public platform::AppDirectories {
public:
    DesktopDirectories(QString supportDir, QString tempDir);

    // SOVALIKO_DATA_DIR when set, otherwise the user's data location + "/Sovaliko". Independent
    // of the program's name, so that the till and sovaliko-cli share the same data.
    static QString defaultSupportDir();
    // A directory of the system's temporary location that only this user may enter.
    static QString defaultTempDir();

    QString supportDir() const override { return _support; }
    QString tempDir() const override { return _temp; }

private:
    QString _support;
    QString _temp;
};

} // namespace sovaliko::desktop
