#include "KitTestSupport.h"

#include "ui/splash/SplashArtwork.h"
#include "ui/splash/SplashTimeline.h"

#include <QSignalSpy>

#include <cmath>
#include <random>

#include <gtest/gtest.h>

using namespace sovaliko::ui;

TEST(SplashTimeline, BubblesAreTheSameSixteenAtEveryStartWithinTheirRanges) {
    const auto& bubbles = SplashTimeline::bubbles();
    ASSERT_EQ(bubbles.size(), 16);
    for (int i = 0; i < bubbles.size(); ++i) {
        const auto& b = bubbles[i];
        const double base = i * 140.0 / 15.0 - 160.0;
        EXPECT_GE(b.angleDeg, base);
        EXPECT_LE(b.angleDeg, base + 10);
        EXPECT_GE(b.delay, 0);
        EXPECT_LE(b.delay, 0.25);
        EXPECT_GE(b.distance, 70);
        EXPECT_LE(b.distance, 160);
        EXPECT_GE(b.radius, 3);
        EXPECT_LE(b.radius, 8);
    }
    // The seed is fixed: the pattern is a constant of the program, not of the run. The first
    // bubble of seed 7 is pinned so a change of generator shows up here.
    EXPECT_NEAR(bubbles[0].angleDeg, -160.0 + 10.0 * (std::mt19937(7)() / 4294967296.0), 1e-9);
}

TEST(SplashTimeline, KeyFramesOfTheIntroAndTheIdleBob) {
    const QSizeF screen(1280, 800);
    const qreal restTop = (800 - 226) / 2.0 - 20;

    const auto start = SplashTimeline::frameAt(0, screen);
    EXPECT_EQ(start.capCentre, QPointF(640, 400));
    EXPECT_EQ(start.capSize, 155);
    EXPECT_EQ(start.nameOpacity, 0);
    EXPECT_EQ(start.sloganOpacity, 0);
    EXPECT_TRUE(start.bubbles.isEmpty());

    // Mid-foam, some bubbles are out, drawn translucent.
    const auto foam = SplashTimeline::frameAt(qint64(2100 * 0.5), screen);
    EXPECT_FALSE(foam.bubbles.isEmpty());
    for (const auto& b : foam.bubbles)
        EXPECT_LE(b.opacity, 0.9);

    // Pressed: squashed to 92 % and wider.
    const auto pressed = SplashTimeline::frameAt(qint64(2100 * 0.2), screen);
    EXPECT_NEAR(pressed.scaleY, 0.92, 1e-6);
    EXPECT_GT(pressed.scaleX, 1);

    const auto end = SplashTimeline::frameAt(2100, screen);
    EXPECT_NEAR(end.capCentre.x(), 640, 1e-6);
    EXPECT_NEAR(end.capCentre.y() - 60, restTop, 1e-6);
    EXPECT_EQ(end.capSize, 120);
    EXPECT_NEAR(end.scaleY, 1, 1e-6);
    EXPECT_EQ(end.nameOpacity, 1);
    EXPECT_EQ(end.nameOffset, 0);
    EXPECT_EQ(end.sloganOpacity, 1);

    // Idle: bobs within 4 around the resting place, a quarter turn of the sine at 600 ms.
    const auto bob = SplashTimeline::frameAt(2100 + 600, screen);
    EXPECT_NEAR(bob.capCentre.y() - 60, restTop + 4, 1e-6);
    for (qint64 ms = 2100; ms < 2100 + 2400 * 2; ms += 97) {
        const auto f = SplashTimeline::frameAt(ms, screen);
        EXPECT_LE(std::abs(f.capCentre.y() - 60 - restTop), 4 + 1e-6);
        EXPECT_LE(std::abs(std::remainder(f.rotationDeg, 360.0)), 3 + 1e-6);
    }
}

TEST(SplashArtwork, AsksToRouteOnceAfter2350Milliseconds) {
    SplashArtwork splash;
    splash.resize(900, 700);
    QSignalSpy due(&splash, &SplashArtwork::routeDue);
    splash.show();
    QTest::qWait(2000);
    EXPECT_EQ(due.size(), 0);
    ASSERT_TRUE(due.wait(1500));
    QTest::qWait(100);
    EXPECT_EQ(due.size(), 1);
    EXPECT_TRUE(splash.routeEmitted());
    EXPECT_EQ(splash.accessibleName(), QStringLiteral("Sovaliko"));
}
