/*
 * Fills a backend configuration from the compiled-in build settings, turning the numeric build
 * number into text; the transfer timeout keeps its default and the clock is left unset.
 */
#include "cloud/BackendConfig.h"

#include "build_settings.h"

namespace sovaliko::cloud {

BackendConfig BackendConfig::fromBuildSettings() {
    BackendConfig c;
    c.baseUrl = QUrl(QString::fromUtf8(build::kBackendUrl));
    c.publishableKey = QString::fromUtf8(build::kPublishableKey);
    c.platformName = QString::fromUtf8(build::kPlatformName);
    c.buildNumber = QString::number(build::kBuildNumber);
    c.version = QString::fromUtf8(build::kVersion);
    return c;
}

} // namespace sovaliko::cloud
