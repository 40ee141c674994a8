/*
 * Builds the build label from the compiled-in version and ISO build instant, converted to the
 * given zone and formatted with FrenchDateFormat. An unreadable instant or invalid zone gives the
 * "(développement)" form.
 */
#include "core/BuildInfo.h"

#include "build_settings.h"
#include "core/FrenchDateFormat.h"

#include <QDateTime>

namespace sovaliko::core {

QString BuildInfo::buildLabel() {
    return buildLabelFor(QString::fromUtf8(build::kVersion), QString::fromUtf8(build::kBuildInstant),
                         QTimeZone::systemTimeZone());
}

QString BuildInfo::buildLabelFor(const QString& version, const QString& instant, const QTimeZone& zone) {
    const QDateTime parsed = QDateTime::fromString(instant, Qt::ISODate);
    if (!parsed.isValid() || !zone.isValid())
        return QStringLiteral("Version ") + version + QStringLiteral(" (développement)");
    // Example: instant "2026-11-18T06:30:00Z" in a UTC+1 zone gives "du 18/11/2026 à 07h30".
    const QDateTime local = parsed.toTimeZone(zone);
    return QStringLiteral("Version ") + version + QStringLiteral(" du ") +
           FrenchDateFormat::format(local, u"dd/MM/yyyy") + QStringLiteral(" à ") +
           FrenchDateFormat::format(local, u"HH'h'mm");
}

} // namespace sovaliko::core
