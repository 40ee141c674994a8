#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

namespace sovaliko::cloud {

// What the backend client is configured with at start: the service's base address and
// publishable key (settings of the build), the three application headers, and the clocks.
struct BackendConfig {
    QUrl baseUrl;
    QString publishableKey;
    QString platformName;
    QString buildNumber;
    QString version;
    // A request whose transfer stays silent this long is abandoned, so that calls the guard gave
    // up on do not hang on forever in the background.
    std::chrono::milliseconds transferTimeout{60'000};
    // The device clock (UTC ms) used to time the access token's expiry; defaults to the system's.
    std::function<qint64()> nowMs;

    static BackendConfig fromBuildSettings();
};

} // namespace sovaliko::cloud
