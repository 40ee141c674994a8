#include "core/LocalTimeZone.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace sovaliko::core {
namespace {

// Restores the variable whatever the test did to it.
struct TzGuard {
    TzGuard() : had(qEnvironmentVariableIsSet("TZ")), value(qgetenv("TZ")) {}
    ~TzGuard() {
        if (had)
            qputenv("TZ", value);
        else
            qunsetenv("TZ");
    }
    bool had;
    QByteArray value;
};

TEST(LocalTimeZone, PinsTheMachinesZoneFileAndLeavesAChosenZoneAlone) {
    TzGuard guard;
    const QDateTime summer(QDate(2026, 7, 1), QTime(12, 0));
    const qint64 before = summer.toSecsSinceEpoch();

    qunsetenv("TZ");
    pinLocalTimeZone();
#if defined(Q_OS_LINUX)
    if (QFileInfo::exists(QStringLiteral("/etc/localtime"))) {
        EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    }
#endif
    // Same zone as before: a local time means the same instant.
    EXPECT_EQ(QDateTime(QDate(2026, 7, 1), QTime(12, 0)).toSecsSinceEpoch(), before);

    qputenv("TZ", "Africa/Abidjan");
    pinLocalTimeZone();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Africa/Abidjan"));
}

} // namespace
} // namespace sovaliko::core
