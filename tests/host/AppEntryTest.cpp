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
    // A null start, a start without a window and one without a platform each make
    // sovaliko_app_create return null rather than an app.
    EXPECT_EQ(sovaliko_app_create(nullptr), nullptr);
    sovaliko::HostStart noWindow{{}, &fakes.platform, nullptr};
    EXPECT_EQ(sovaliko_app_create(&noWindow), nullptr);
    sovaliko::HostStart noPlatform{{}, nullptr, &window};
    EXPECT_EQ(sovaliko_app_create(&noPlatform), nullptr);
}
