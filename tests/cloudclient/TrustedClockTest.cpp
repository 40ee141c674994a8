// The trusted clock and the session storage.

#include "cloud/TrustedClock.h"
#include "CloudFixture.h"
#include "cloud/SecureSessionStorage.h"
#include "support/Fakes.h"

#include <QCoroTask>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <atomic>

using namespace sovaliko;
using namespace sovaliko::cloud;
using namespace sovaliko::testing;

namespace {

// One day in milliseconds, 86,400,000, used to move the device clock a whole day.
constexpr qint64 kDay = 24 * 3600 * 1000;
constexpr qint64 kT = 1'800'000'000'000; // the cloud's time at anchoring

// The clock reads the device time through a lambda over system, so each test moves the device
// clock by assigning it. platform and system are declared before clock, so they are initialized
// before clock's initializer uses them.
class TrustedClockTest : public ::testing::Test {
protected:
    // Gives -1 when the key is missing, so an absent preference never equals a real instant.
    qint64 pref(const char* key) const { return platform.preferences->getInt(key).value_or(-1); }
    qint64 nowMs() { return clock.now().toMSecsSinceEpoch(); }

    FakePlatform platform;
    qint64 system = kT;
    TrustedClock clock{platform.preferences, platform.monotonicClock, [this] { return system; }};
};

} // namespace

// With no anchor, the result is the device time itself, in UTC, and it is recorded as the highest
// instant seen so far.
TEST_F(TrustedClockTest, WithoutAnchorFollowsTheDeviceClockAndRecordsIt) {
    system = kT + 5;
    const QDateTime now = clock.now();
    EXPECT_EQ(now.toMSecsSinceEpoch(), kT + 5);
    EXPECT_EQ(now.timeSpec(), Qt::UTC);
    EXPECT_EQ(pref(TrustedClock::kMaxSeenMsKey), kT + 5);
}

TEST_F(TrustedClockTest, DeviceClockSetBackADayFollowsTheAnchoredCounter) {
    platform.monotonicClock->now = 50'000;
    // Anchors the cloud time kT to counter reading 50,000; both values are stored.
    clock.syncWithServer(QDateTime::fromMSecsSinceEpoch(kT, Qt::UTC));
    EXPECT_EQ(pref(TrustedClock::kServerMsKey), kT);
    EXPECT_EQ(pref(TrustedClock::kElapsedMsKey), 50'000);

    system = kT - kDay;
    platform.monotonicClock->now = 50'000 + 60'000;
    // kT + (110,000 − 50,000) = kT + 60,000, while the device clock claims a day earlier.
    EXPECT_EQ(nowMs(), kT + 60'000);

    // A device clock ahead of the estimate wins.
    system = kT + kDay;
    EXPECT_EQ(nowMs(), kT + kDay);
}

// The anchor was taken at counter 900,000. A later reading of 2,000 is lower, so the anchor no
// longer applies. The clock answers with the last instant it returned and anchors again on that
// instant at counter 2,000. Ten seconds later on the counter gives last + 10,000.
TEST_F(TrustedClockTest, AfterARestartReanchorsOnTheLastReturnedInstant) {
    platform.monotonicClock->now = 900'000;
    clock.syncWithServer(QDateTime::fromMSecsSinceEpoch(kT, Qt::UTC));
    platform.monotonicClock->now = 960'000;
    const qint64 last = nowMs(); // kT + 60 s
    ASSERT_EQ(last, kT + 60'000);

    // The machine restarted (counter back near 0) and its clock is a day behind.
    platform.monotonicClock->now = 2'000;
    system = kT - kDay;
    EXPECT_EQ(nowMs(), last);
    EXPECT_EQ(pref(TrustedClock::kServerMsKey), last);
    EXPECT_EQ(pref(TrustedClock::kElapsedMsKey), 2'000);
    platform.monotonicClock->now = 12'000;
    EXPECT_EQ(nowMs(), last + 10'000);
}

// Anchoring overwrites the highest instant seen with the cloud time, even when it is lower, so a
// device clock that once ran ahead does not hold the clock forward.
TEST_F(TrustedClockTest, AnchoringReplacesTheHighWaterMarkEvenWhenEarlier) {
    system = kT + kDay; // a device clock a day ahead was seen once
    nowMs();
    system = kT;
    clock.syncWithServer(QDateTime::fromMSecsSinceEpoch(kT, Qt::UTC));
    EXPECT_EQ(pref(TrustedClock::kMaxSeenMsKey), kT);
    EXPECT_EQ(nowMs(), kT);

    // An answer without a readable time leaves the anchor alone.
    clock.syncWithServer(QDateTime());
    EXPECT_EQ(pref(TrustedClock::kServerMsKey), kT);
}

TEST_F(TrustedClockTest, WithoutACounterNeverGoesBackwards) {
    // Without a counter reading, no elapsed value is stored. The clock follows the device, but
    // never falls below the highest instant it has seen.
    platform.monotonicClock->now = std::nullopt;
    clock.syncWithServer(QDateTime::fromMSecsSinceEpoch(kT, Qt::UTC));
    EXPECT_FALSE(platform.preferences->contains(TrustedClock::kElapsedMsKey));
    system = kT + 1000;
    EXPECT_EQ(nowMs(), kT + 1000);
    system = kT - kDay;
    EXPECT_EQ(nowMs(), kT + 1000);

    // A clock built without a counter over the same preferences still starts from the stored
    // highest instant, kT + 1000.
    TrustedClock noCounter(platform.preferences, nullptr, [this] { return system; });
    EXPECT_EQ(noCounter.now().toMSecsSinceEpoch(), kT + 1000);
}

TEST_F(TrustedClockTest, SuccessiveCallsNeverDecrease) {
    platform.monotonicClock->now = 0;
    clock.syncWithServer(QDateTime::fromMSecsSinceEpoch(kT, Qt::UTC));
    // Offsets of the device clock, jumping a day either way. The counter advances one second per
    // step.
    const qint64 systemSteps[] = {0, kDay, -kDay, 5, -3 * kDay, 2 * kDay, 0};
    qint64 previous = 0;
    for (qint64 step : systemSteps) {
        system = kT + step;
        *platform.monotonicClock->now += 1000;
        const qint64 now = nowMs();
        EXPECT_GE(now, previous);
        previous = now;
    }
}

// Overlapping calls from several threads: none may write back a lower high-water mark, and each
// caller sees its own results in order.
TEST(TrustedClockOverlap, ConcurrentCallsNeverLowerTheHighWaterMark) {
    auto preferences = std::make_shared<MemoryPreferences>();
    std::atomic<qint64> tick{0};
    // A device clock that jumps back and forth on every read.
    TrustedClock clock(preferences, nullptr, [&] {
        // fetch_add gives each read its own n. Even reads land kT + n and odd reads kT − n, so
        // successive readings go forward and back.
        const qint64 n = tick.fetch_add(1);
        return kT + (n % 2 == 0 ? n : -n);
    });
    // Returns -1 as soon as a thread sees its own results go down; otherwise returns the highest
    // value it saw.
    auto worker = [&clock] {
        qint64 previous = 0;
        qint64 highest = 0;
        for (int i = 0; i < 2000; ++i) {
            const qint64 now = clock.now().toMSecsSinceEpoch();
            if (now < previous) return qint64(-1);
            previous = now;
            highest = std::max(highest, now);
        }
        return highest;
    };
    auto a = QtConcurrent::run(worker);
    auto b = QtConcurrent::run(worker);
    // result() blocks until each worker has finished its 2000 reads.
    const qint64 highA = a.result();
    const qint64 highB = b.result();
    ASSERT_GT(highA, 0);
    ASSERT_GT(highB, 0);
    // The stored mark must equal the highest value either thread returned, so no lower write
    // overtook a higher one.
    EXPECT_EQ(preferences->getInt(TrustedClock::kMaxSeenMsKey), std::max(highA, highB));
}

TEST(SecureSessionStorageTest, KeepsTheSessionUnderItsOwnKey) {
    FakePlatform platform;
    // A device token is already stored, to show that the session lives under a different key and
    // that removing it leaves that token alone.
    platform.secureStorage->values.insert("sovaliko_device_token", "dt");
    SecureSessionStorage storage(platform.secureStorage);
    await(storage.initialize());
    EXPECT_FALSE(await(storage.hasAccessToken()));

    await(storage.persistSession("{\"access_token\":\"a\"}"));
    EXPECT_TRUE(await(storage.hasAccessToken()));
    EXPECT_EQ(await(storage.accessToken()), QStringLiteral("{\"access_token\":\"a\"}"));
    // Two values: the device token and the session.
    EXPECT_EQ(platform.secureStorage->values.size(), 2);

    await(storage.removePersistedSession());
    EXPECT_FALSE(await(storage.hasAccessToken()));
    EXPECT_EQ(await(storage.accessToken()), std::nullopt);
    EXPECT_EQ(platform.secureStorage->values.value("sovaliko_device_token"), QStringLiteral("dt"));

    // A locked keyring is an error, never "no session".
    platform.secureStorage->unavailable = true;
    EXPECT_THROW(await(storage.hasAccessToken()), platform::PlatformError);
}
