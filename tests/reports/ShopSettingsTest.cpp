/*
 * Tests shop settings and app notices against in-memory preferences and temporary directories. The
 * settings tests cover defaults, the joined subtitle line and logo import with scaling and refusal
 * of unreadable files. They also cover how updates through ShopSettingsNotifier save the settings
 * and delete logo files that are replaced or cleared. The notices tests cover when a build minimum
 * forces an update, loading of stored JSON that falls back to empty on any bad value, and
 * dismissals that persist across a restart until the announcement stops being sent.
 */
#include "support/Fakes.h"

#include "state/AppNoticesNotifier.h"
#include "state/ShopSettingsNotifier.h"
#include "state/ShopSettingsStore.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

using namespace sovaliko;
using state::AppAnnouncement;
using state::AppNotices;
using state::AppNoticesNotifier;
using state::ShopSettings;
using state::ShopSettingsStore;

TEST(ShopSettings, DefaultsAndSubtitleLine) {
    sovaliko::testing::MemoryPreferences prefs;
    sovaliko::testing::TempDirectories dirs;
    const ShopSettings s = ShopSettingsStore(prefs, dirs).load();
    EXPECT_EQ(s.name, QStringLiteral("Sovaliko"));
    EXPECT_EQ(s.subtitle, QStringLiteral("Maquis • Bar"));
    EXPECT_EQ(s.footer, QStringLiteral("Merci de votre visite !"));
    EXPECT_FALSE(s.hasLogo());
    // Blank parts are trimmed away, and the ' • ' separator appears only when both subtitle and
    // phone remain; two blanks give an empty line.
    const struct {
        const char* subtitle;
        const char* phone;
        const char* line;
    } cases[] = {{"Maquis • Bar", "07 08 09 10 11", "Maquis • Bar • 07 08 09 10 11"},
                 {"", "07 08 09 10 11", "07 08 09 10 11"},
                 {"  ", " ", ""},
                 {"Maquis • Bar", "", "Maquis • Bar"}};
    for (const auto& c : cases) {
        ShopSettings t;
        t.subtitle = QString::fromUtf8(c.subtitle);
        t.phone = QString::fromUtf8(c.phone);
        EXPECT_EQ(t.subtitleLine(), QString::fromUtf8(c.line));
    }
}

TEST(ShopSettings, SaveLoadAndLogoLifecycle) {
    sovaliko::testing::MemoryPreferences prefs;
    sovaliko::testing::TempDirectories dirs;
    ShopSettingsStore store(prefs, dirs);
    // The 2000 × 1000 picture comes back as 512 × 256, shrunk with its 2:1 ratio kept, while the
    // 300 × 300 one below keeps its size.
    QImage big(2000, 1000, QImage::Format_ARGB32);
    big.fill(Qt::red);
    const QString source = QDir(dirs.tempDir()).filePath(QStringLiteral("big.jpg"));
    ASSERT_TRUE(big.save(source));
    QImage small(300, 300, QImage::Format_RGB32);
    small.fill(Qt::blue);
    const QString smallSource = QDir(dirs.tempDir()).filePath(QStringLiteral("small.bmp"));
    ASSERT_TRUE(small.save(smallSource));

    state::ShopSettingsNotifier notifier(store, store.load());
    QSignalSpy spy(&notifier, &state::ShopSettingsNotifier::changed);

    const QString first = store.importLogo(source);
    // Each imported copy goes into a new file whose name starts with the shop_logo_ prefix.
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("shop_logo_")));
    EXPECT_EQ(QImage(first).size(), QSize(512, 256));
    EXPECT_TRUE(QFile::exists(source)); // the source is left alone
    // copyWith takes designated fields; the ones left out keep their current values, as the name
    // surviving the later calls shows.
    notifier.update(notifier.state().copyWith({.name = QStringLiteral("Chez Awa"), .logoPath = first}));
    // One update gives one changed signal.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(notifier.state().hasLogo());
    EXPECT_EQ(store.load(), notifier.state());

    QThread::msleep(2); // a new millisecond, so a new file name
    const QString second = store.importLogo(smallSource);
    EXPECT_EQ(QImage(second).size(), QSize(300, 300));
    notifier.update(notifier.state().copyWith({.logoPath = second}));
    EXPECT_FALSE(QFile::exists(first)); // the replaced logo file is deleted
    EXPECT_TRUE(QFile::exists(second));

    // clearLogo wins over the logoPath given with it: the file and the shop_logo_path preference
    // are both removed, while the name set earlier stays saved.
    notifier.update(notifier.state().copyWith({.logoPath = second, .clearLogo = true}));
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_FALSE(prefs.contains(QStringLiteral("shop_logo_path")));
    EXPECT_EQ(store.load().name, QStringLiteral("Chez Awa"));

    // A path whose file disappeared counts as no logo.
    ShopSettings gone;
    gone.logoPath = QDir(dirs.supportDir()).filePath(QStringLiteral("missing.png"));
    EXPECT_FALSE(gone.hasLogo());
}

TEST(ShopSettings, UndecodablePictureIsRefused) {
    sovaliko::testing::MemoryPreferences prefs;
    sovaliko::testing::TempDirectories dirs;
    const QString path = QDir(dirs.tempDir()).filePath(QStringLiteral("fake.png"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("not a picture at all");
    f.close();
    // importLogo must throw ImageFormatError; reaching FAIL means it returned normally.
    try {
        ShopSettingsStore(prefs, dirs).importLogo(path);
        FAIL() << "no error";
    } catch (const state::ImageFormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Image illisible"));
    }
    // The refused import leaves no shop_logo_ file in the support directory.
    EXPECT_TRUE(QDir(dirs.supportDir()).entryList({QStringLiteral("shop_logo_*")}).isEmpty());
}

TEST(AppNotices, MustUpdateAgainstThisBuild) {
    const struct {
        qint64 minWindows;
        bool must;
    } cases[] = {{0, false}, {462689, false}, {462690, false}, {462691, true}};
    for (const auto& c : cases) {
        AppNotices n = AppNotices::empty();
        n.minBuildWindows = c.minWindows;
        n.minBuildAndroid = 999999; // another platform's minimum never blocks this one
        EXPECT_EQ(n.mustUpdate(), c.must) << c.minWindows;
    }
}

TEST(AppNotices, LoadToleratesAbsentAndCorruptValues) {
    sovaliko::testing::MemoryPreferences prefs;
    EXPECT_EQ(AppNoticesNotifier::load(prefs), AppNotices::empty());
    EXPECT_FALSE(AppNotices::empty().updateUrl.isEmpty());
    // Each value breaks the format in one way: broken JSON, a non-object, a wrongly typed field or
    // element, or an announcement without id. Each time load returns empty() as a whole and keeps
    // no valid part.
    for (const char* stored : {"{not json", "[]", R"({"announcements": 3})", R"({"minBuildWindows": "high"})",
                               R"({"dismissed": [1]})", R"({"announcements": [{"message": "sans id"}]})"}) {
        prefs.setString(QStringLiteral("app_notices_v1"), QString::fromUtf8(stored));
        EXPECT_EQ(AppNoticesNotifier::load(prefs), AppNotices::empty()) << stored;
    }
    prefs.setString(
        QStringLiteral("app_notices_v1"),
        QStringLiteral(R"({"announcements": [{"id": "a", "message": "Promo"}], "minBuildWindows": 5})"));
    const AppNotices n = AppNoticesNotifier::load(prefs);
    ASSERT_EQ(n.announcements.size(), 1);
    EXPECT_EQ(n.announcements[0].level, QStringLiteral("info")); // no level: info
    EXPECT_EQ(n.minBuildWindows, 5);
    // Fields absent from the JSON take their defaults: level info, the other minimum 0, and
    // updateUrl from empty().
    EXPECT_EQ(n.minBuildAndroid, 0);
    EXPECT_EQ(n.updateUrl, AppNotices::empty().updateUrl);
}

TEST(AppNotices, DismissSurvivesRestartUntilTheCloudStopsSending) {
    sovaliko::testing::MemoryPreferences prefs;
    const AppAnnouncement promo{QStringLiteral("p1"), QStringLiteral("Promo"), QStringLiteral("promo"),
                                QStringLiteral("https://example.org")};
    const AppAnnouncement news{QStringLiteral("n1"), QStringLiteral("Nouveau"), QStringLiteral("info"),
                               std::nullopt};
    {
        AppNoticesNotifier notifier(prefs, AppNoticesNotifier::load(prefs));
        // The second minimum, 462691, is what makes mustUpdate true below; the first is 0.
        notifier.apply({promo, news}, 0, 462691, QStringLiteral("https://example.org/maj"));
        notifier.dismiss(QStringLiteral("p1"));
        EXPECT_EQ(notifier.state().visible(), QList<AppAnnouncement>{news});
        EXPECT_TRUE(notifier.state().mustUpdate());
    }
    // A new notifier loaded from the same preferences sees the dismissal, the link and the update
    // URL saved by the first one.
    AppNoticesNotifier restarted(prefs, AppNoticesNotifier::load(prefs));
    EXPECT_EQ(restarted.state().visible(), QList<AppAnnouncement>{news});
    EXPECT_EQ(restarted.state().announcements[0].link, QStringLiteral("https://example.org"));
    EXPECT_EQ(restarted.state().updateUrl, QStringLiteral("https://example.org/maj"));
    restarted.apply({news}, 0, 0, QStringLiteral("https://example.org/maj")); // p1 no longer sent: forgotten
    // p1 comes back after being forgotten, so both announcements show again; both minimums are now
    // 0, so no update is forced.
    restarted.apply({promo, news}, 0, 0, QStringLiteral("https://example.org/maj"));
    EXPECT_EQ(restarted.state().visible().size(), 2);
    EXPECT_FALSE(restarted.state().mustUpdate());
}
