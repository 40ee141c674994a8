/*
 * On Linux, points TZ at the machine's zone file once at start-up; elsewhere it does nothing.
 */
#include "core/LocalTimeZone.h"

#include <QFileInfo>
#include <QtGlobal>

namespace sovaliko::core {

void pinLocalTimeZone() {
#if defined(Q_OS_LINUX)
    static const char* const kZoneFile = "/etc/localtime";
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QString::fromLatin1(kZoneFile))) return;
    // The leading colon makes the C library take the rest of the value as a zone file path.
    qputenv("TZ", QByteArray(":") + kZoneFile);
#endif
}

} // namespace sovaliko::core
