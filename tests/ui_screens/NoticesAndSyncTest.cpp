// The announcement banner (levels, links from the cloud, closing) and the sync status strip
// (label, colour, pending line, the "Synchroniser" button and its outcomes).

#include "../ui_kit/KitTestSupport.h"
#include "ScreenFakes.h"
#include "state/LastSyncNotifier.h"
#include "support/RunTask.h"
#include "ui/kit/KitIcons.h"
#include "ui/kit/SnackBar.h"
#include "ui/kit/SnackBarMessenger.h"
#include "ui/screens/saas/AnnouncementBanner.h"
#include "ui/screens/saas/AnnouncementCard.h"
#include "ui/widgets/SyncStatus.h"

#include <QLabel>
#include <QPushButton>
#include <QTimeZone>
#include <QToolButton>
#include <gtest/gtest.h>

#include <stdexcept>

namespace sovaliko::testing {
namespace {

// Builds an announcement whose message is "Message " plus its id; the link stays empty unless one
// is given.
state::AppAnnouncement announcement(const QString& id, const QString& level,
                                    std::optional<QString> link = {}) {
    state::AppAnnouncement a;
    a.id = id;
    a.message = QStringLiteral("Message %1").arg(id);
    a.level = level;
    a.link = std::move(link);
    return a;
}

// Reads the icon drawn on a card from the glyph property of its announcementIcon label, for
// comparison with KitIcons values.
int glyphOf(ui::AnnouncementCard* card) {
    return card->findChild<QLabel*>(QStringLiteral("announcementIcon"))->property("glyph").toInt();
}

TEST(AnnouncementBannerTest, CardPerVisibleAnnouncementDrawnByLevel) {
    ScreenState s;
    QWidget dashboard;
    // The banner follows s.notices: cards appear after apply, and the banner stays hidden while
    // there are none.
    auto* banner = new ui::AnnouncementBanner(s.notices, s.platform.urlLauncher.get(), &dashboard);
    dashboard.show();
    EXPECT_FALSE(banner->isVisible()) << "nothing at all without announcements";

    // Cards come in the order of the list: info, promo, alerte and an unknown level.
    s.notices.apply({announcement("a", "info"), announcement("b", "promo"), announcement("c", "alerte"),
                     announcement("d", "urgent")},
                    0, 0, QStringLiteral("https://sovaliko.example"));
    ASSERT_EQ(banner->cards().size(), 4);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(glyphOf(banner->cards()[0]), ui::KitIcons::Megaphone);
    EXPECT_EQ(glyphOf(banner->cards()[1]), ui::KitIcons::Tag);
    EXPECT_EQ(glyphOf(banner->cards()[2]), ui::KitIcons::Warning);
    EXPECT_EQ(glyphOf(banner->cards()[3]), ui::KitIcons::Megaphone) << "an unknown level is drawn as info";
}

TEST(AnnouncementBannerTest, CardOpensOnlyWebLinks) {
    struct Case {
        const char* link;
        bool opens;
    };
    // Only http and https links open; other schemes and a bare host do not.
    const Case cases[] = {{"https://sovaliko.example/offre", true},
                          {"http://sovaliko.example", true},
                          {"javascript:alert(1)", false},
                          {"file:///etc/passwd", false},
                          {"sms:0708091011", false},
                          {"sovaliko.example", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        ScreenState s;
        ui::AnnouncementBanner banner(s.notices, s.platform.urlLauncher.get());
        banner.resize(600, 200);
        banner.show();
        s.notices.apply({announcement("a", "promo", QString::fromUtf8(c.link))}, 0, 0, QString());
        ASSERT_EQ(banner.cards().size(), 1);
        ui::AnnouncementCard* card = banner.cards().first();
        // The "En savoir plus" label is present for every link, even one the card will not open.
        EXPECT_NE(card->findChild<QLabel*>(QStringLiteral("announcementMore")), nullptr);
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
        // Exactly one launch for a web link, and none otherwise.
        EXPECT_EQ(s.platform.urlLauncher->launched.size(), c.opens ? 1 : 0);
    }
}

TEST(AnnouncementBannerTest, ClosedAnnouncementGoesAtOnceAndComesBackOnlyAfterTheCloudDroppedIt) {
    ScreenState s;
    ui::AnnouncementBanner banner(s.notices, s.platform.urlLauncher.get());
    banner.show();
    s.notices.apply({announcement("a", "info"), announcement("b", "info")}, 0, 0, QString());
    ASSERT_EQ(banner.cards().size(), 2);
    EXPECT_EQ(banner.cards()[0]->findChild<QLabel*>(QStringLiteral("announcementMore")), nullptr)
        << "no link, no 'En savoir plus'";
    // Closing removes the card at once and records its id as dismissed in the notices state.
    QTest::mouseClick(banner.cards()[0]->closeButton(), Qt::LeftButton);
    ASSERT_EQ(banner.cards().size(), 1);
    EXPECT_EQ(banner.cards()[0]->announcement().id, QStringLiteral("b"));
    EXPECT_TRUE(s.notices.state().dismissed.contains(QStringLiteral("a")));

    // Still announced: stays closed. Dropped then announced again: shows again.
    s.notices.apply({announcement("a", "info"), announcement("b", "info")}, 0, 0, QString());
    EXPECT_EQ(banner.cards().size(), 1);
    s.notices.apply({announcement("b", "info")}, 0, 0, QString());
    s.notices.apply({announcement("a", "info"), announcement("b", "info")}, 0, 0, QString());
    EXPECT_EQ(banner.cards().size(), 2);
}

// A sync status strip over a fixed clock, inside a window with a messenger.
struct SyncFixture {
    FakePlatform platform;
    // A fixed clock at 10:00 local time, kept in UTC, so labels and staleness do not depend on
    // when the test runs.
    QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(10, 0), QTimeZone::systemTimeZone()).toUTC();
    // Last sync time handed to the notifier; left empty, it means never synced. It must be set
    // before open().
    std::optional<QDateTime> initial;
    // Declared before the window, so the notifier outlives the window and the status strip built
    // on it.
    std::unique_ptr<state::LastSyncNotifier> lastSync;
    QWidget window;
    ui::SnackBarMessenger messenger{&window};
    ui::SyncStatus* status = nullptr;
    // Number of times the sync action started.
    int syncs = 0;
    // Delay before the sync ends; a value above 0 keeps the running state visible to the test.
    int syncDelayMs = 0;
    // When set, it is called during the sync and is expected to throw, which makes the sync fail.
    std::function<void()> failure;

    // Builds the notifier and then the status strip. Both read now through lambdas rather than
    // holding a copy of it.
    void open() {
        lastSync = std::make_unique<state::LastSyncNotifier>(
            *platform.preferences, [this] { return now; }, initial);
        status = new ui::SyncStatus(
            *lastSync, [this] { return run(); }, [this] { return now; }, &window);
        window.resize(700, 200);
        status->resize(700, 80);
        window.show();
    }
    // markNow is reached only when failure is unset or does not throw, so a failed sync leaves the
    // last sync time as it was.
    QCoro::Task<void> run() {
        ++syncs;
        if (syncDelayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(syncDelayMs));
        if (failure) failure();
        lastSync->markNow();
    }
    // The clock's local date moved back daysBack days, at h:m, in UTC; local(1, 10, 0) is exactly
    // 24 hours before now.
    QDateTime local(int daysBack, int h, int m) const {
        return QDateTime(QDate(2026, 12, 15).addDays(-daysBack), QTime(h, m), QTimeZone::systemTimeZone())
            .toUTC();
    }
    QString snack() const { return messenger.current() ? messenger.current()->text() : QString(); }
};

TEST(SyncStatusTest, LabelAndColourFollowTheAgeOfTheLastSync) {
    struct Case {
        const char* name;
        int daysBack; // -1: never
        int h, m;
        const char* label;
        bool stale;
    };
    // The wording goes by calendar day and staleness goes by age. Exactly 24 hours is still fresh,
    // while 24 hours and a minute is stale, though both say hier.
    const Case cases[] = {
        {"never", -1, 0, 0, "Jamais synchronisé", true},
        {"this morning", 0, 7, 5, "Synchronisé aujourd'hui à 07h05", false},
        {"late yesterday", 1, 23, 50, "Synchronisé hier à 23h50", false},
        {"yesterday, 24 hours ago exactly", 1, 10, 0, "Synchronisé hier à 10h00", false},
        {"yesterday, over 24 hours ago", 1, 9, 59, "Synchronisé hier à 09h59", true},
        {"days ago", 5, 18, 30, "Synchronisé le 10/12/2026 à 18h30", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncFixture f;
        if (c.daysBack >= 0) f.initial = f.local(c.daysBack, c.h, c.m);
        f.open();
        EXPECT_EQ(f.status->labelText(), QString::fromUtf8(c.label));
        EXPECT_EQ(f.status->isStale(), c.stale);
    }
}

TEST(SyncStatusTest, PendingLineCountsChanges) {
    SyncFixture f;
    f.open();
    EXPECT_TRUE(f.status->pendingText().isEmpty());
    f.status->setPendingCount(1);
    // Singular for one change, plural from two, and nothing for zero.
    EXPECT_EQ(f.status->pendingText(), QStringLiteral("1 modification en attente d'envoi"));
    f.status->setPendingCount(3);
    EXPECT_EQ(f.status->pendingText(), QStringLiteral("3 modifications en attente d'envoi"));
    f.status->setPendingCount(0);
    EXPECT_TRUE(f.status->pendingText().isEmpty());
}

TEST(SyncStatusTest, ButtonRunsOneRefreshAndSaysHowItWent) {
    struct Case {
        const char* name;
        std::function<void()> failure;
        QString message;
        bool marked;
    };
    // An offline error gets its own message, other cloud errors show their own text, and any other
    // exception is shown after "Erreur : ".
    const Case cases[] = {
        {"success", {}, QStringLiteral("Synchronisation réussie."), true},
        {"offline",
         [] {
             throw cloud::ApiException(QStringLiteral("Pas de connexion internet."),
                                       QStringLiteral("offline"));
         },
         QStringLiteral("Pas de connexion internet : réessaie quand le réseau revient."), false},
        {"cloud error",
         [] {
             throw cloud::ApiException(QStringLiteral("Appareil retiré du maquis."),
                                       QStringLiteral("device_unlinked"));
         },
         QStringLiteral("Appareil retiré du maquis."), false},
        {"other failure", [] { throw std::runtime_error("disque plein"); },
         QStringLiteral("Erreur : disque plein"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncFixture f;
        // Keeps the sync running long enough to check the running state after the click.
        f.syncDelayMs = 50;
        f.failure = c.failure;
        f.open();
        f.status->setPendingCount(2);
        QTest::mouseClick(f.status->syncButton(), Qt::LeftButton);
        EXPECT_TRUE(f.status->isRunning());
        EXPECT_TRUE(f.status->syncButton()->isHidden()) << "a progress circle instead of the button";
        f.status->syncNow(); // a second press while running starts nothing
        ASSERT_TRUE(waitUntil([&] { return !f.status->isRunning(); }));
        EXPECT_EQ(f.syncs, 1);
        EXPECT_FALSE(f.status->syncButton()->isHidden());
        EXPECT_EQ(f.snack(), c.message);
        // Syncing leaves the pending count the strip was given unchanged.
        EXPECT_EQ(f.status->pendingText(), QStringLiteral("2 modifications en attente d'envoi"));
        // With the clock fixed, a successful sync is labelled today at 10h00, while a failed one
        // keeps "never".
        EXPECT_EQ(f.status->labelText(), c.marked ? QStringLiteral("Synchronisé aujourd'hui à 10h00")
                                                  : QStringLiteral("Jamais synchronisé"));
    }
}

} // namespace
} // namespace sovaliko::testing
