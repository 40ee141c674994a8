// A start-up whose window has gone stops at the end of the step it was awaiting and leaves the
// platform alone: its owner may already have let it go.

#include "app/StartUp.h"
#include "cloud/BackendConfig.h"
#include "support/Fakes.h"
#include "support/RunTask.h"

#include <QDir>
#include <gtest/gtest.h>

namespace sovaliko::testing {
namespace {

// Preferences that count the reads made once the window is said to be closed.
class WatchedPreferences : public MemoryPreferences {
public:
    bool closed = false;
    mutable int readsAfterClose = 0;
    std::optional<QVariant> value(const QString& key) const override {
        if (closed) ++readsAfterClose;
        return MemoryPreferences::value(key);
    }
};

TEST(StartUpCancelTest, CancelledStartStopsBeforeOpeningTheDatabase) {
    FakePlatform fakes;
    auto preferences = std::make_shared<WatchedPreferences>();
    fakes.platform.preferences = preferences;
    auto cancelled = std::make_shared<std::atomic_bool>(true);
    preferences->closed = true;
    EXPECT_THROW(
        runTask(app::StartUp::run(fakes.platform, cloud::BackendConfig::fromBuildSettings(), cancelled)),
        app::StartUpCancelled);
    EXPECT_EQ(preferences->readsAfterClose, 0);
    EXPECT_TRUE(QDir(fakes.directories->supportDir()).entryList(QDir::Files).isEmpty())
        << "no database file was created";
}

} // namespace
} // namespace sovaliko::testing
