#pragma once

#include <QString>
#include <QTimeZone>

namespace sovaliko::core {

// The build label shown on the first screen and in the settings:
// "Version 1.0.0 du 18/11/2026 à 07h30" with the build instant in the device's local time,
// or "Version 1.0.0 (développement)" when the build instant cannot be read.
class BuildInfo {
public:
    static QString buildLabel();
    // The same for a given version, build instant (ISO 8601) and time zone.
    static QString buildLabelFor(const QString& version, const QString& instant, const QTimeZone& zone);
};

} // namespace sovaliko::core
