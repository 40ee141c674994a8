// The entry the host resolves in the application library.
#include "AppEntry.h"
#include "core/BuildInfo.h"
#include "support/Fakes.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

TEST(AppEntry, RefusesAnIncompleteStart) {
    sovaliko::testing::FakePlatform fakes;
    QWidget window;
    EXPECT_EQ(sovaliko_app_create(nullptr), nullptr);
    sovaliko::HostStart noWindow{{}, &fakes.platform, nullptr};
    EXPECT_EQ(sovaliko_app_create(&noWindow), nullptr);
    sovaliko::HostStart noPlatform{{}, nullptr, &window};
    EXPECT_EQ(sovaliko_app_create(&noPlatform), nullptr);
}

TEST(AppEntry, BuildsTheRootInsideTheWindow) {
    sovaliko::testing::FakePlatform fakes;
    QWidget window;
    sovaliko::HostStart start{{QStringLiteral("--été")}, &fakes.platform, &window};
    QWidget* root = sovaliko_app_create(&start);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parentWidget(), &window);
}
