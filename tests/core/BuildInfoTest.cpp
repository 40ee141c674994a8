/*
 * Checks the build settings compiled into the development build and the label made from them.
 * buildLabelFor turns a version and an ISO 8601 instant into a French "Version … du dd/MM/yyyy à
 * HHhmm" text in the given zone, and buildLabel must equal that call fed with the build settings
 * and the system zone.
 */
#include "core/BuildInfo.h"
#include "build_settings.h"

#include <gtest/gtest.h>

using sovaliko::core::BuildInfo;

TEST(BuildInfo, SettingsOfTheDevelopmentBuild) {
    EXPECT_STREQ(sovaliko::build::kVersion, "1.0.0");
    EXPECT_EQ(sovaliko::build::kBuildNumber, 462690);
    EXPECT_STREQ(sovaliko::build::kBuildInstant, "2026-11-18T07:30:00+00:00");
    EXPECT_STREQ(sovaliko::build::kBackendUrl, "http://127.0.0.1:54321");
    EXPECT_STREQ(sovaliko::build::kPublishableKey, "sovaliko-dev-key");
    EXPECT_STREQ(sovaliko::build::kWhatsAppUrl, "https://wa.me");
    EXPECT_STREQ(sovaliko::build::kPlatformName, "windows");
}

// Each case shifts the same 07h30 UTC instant: +3600 s gives 08h30, +14 h gives 21h30, and −8 h
// crosses midnight to 23h30, so the date must follow the zone too.
TEST(BuildInfo, LabelShowsTheBuildInstantInLocalTime) {
    const QString instant = QStringLiteral("2026-11-18T07:30:00+00:00");
    const struct {
        int offsetSeconds;
        const char* expected;
    } cases[] = {
        {0, "Version 1.0.0 du 18/11/2026 à 07h30"},
        {3600, "Version 1.0.0 du 18/11/2026 à 08h30"},
        {14 * 3600, "Version 1.0.0 du 18/11/2026 à 21h30"},
        {-8 * 3600, "Version 1.0.0 du 17/11/2026 à 23h30"}, // the day before, west of UTC
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildInfo::buildLabelFor(QStringLiteral("1.0.0"), instant, QTimeZone(c.offsetSeconds)),
                  QString::fromUtf8(c.expected))
            << c.offsetSeconds;
}

// Empty text, a word, and an out-of-range month and hour must all fall back.
TEST(BuildInfo, LabelFallsBackWhenTheInstantCannotBeRead) {
    for (const char* instant : {"", "hier", "2026-13-45T99:00:00+00:00"})
        EXPECT_EQ(BuildInfo::buildLabelFor(QStringLiteral("1.0.0"), QString::fromUtf8(instant), QTimeZone(0)),
                  QStringLiteral("Version 1.0.0 (développement)"))
            << instant;
}

TEST(BuildInfo, DefaultLabelUsesTheBuildSettings) {
    EXPECT_EQ(BuildInfo::buildLabel(),
              BuildInfo::buildLabelFor(QStringLiteral("1.0.0"), QStringLiteral("2026-11-18T07:30:00+00:00"),
                                       QTimeZone::systemTimeZone()));
    // The system zone may move the date and time, never this prefix.
    EXPECT_TRUE(BuildInfo::buildLabel().startsWith(QStringLiteral("Version 1.0.0 du ")));
}
