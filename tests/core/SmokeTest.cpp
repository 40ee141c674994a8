/*
 * Checks the version and build number of the development build.
 */
#include "build_settings.h"

#include <gtest/gtest.h>

TEST(BuildSettings, DefaultsOfTheDevelopmentBuild) {
    EXPECT_STREQ(sovaliko::build::kVersion, "1.0.0");
    EXPECT_EQ(sovaliko::build::kBuildNumber, 462690);
}
