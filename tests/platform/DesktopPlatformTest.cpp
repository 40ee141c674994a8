/*
 * Checks the desktop platform layer: registerDesktopPlugins fills a Platform with every service,
 * in a fixed plug-in order. SOVALIKO_DATA_DIR and SOVALIKO_SECURE_STORE choose where data and
 * secrets go. ScopedEnv sets those variables for one block and restores them, so tests don't leak
 * settings into each other. The directories, URL launcher, monotonic clock and inert push service
 * are then exercised on their own.
 */
#include "DesktopPlatform.h"
#include "DesktopDirectories.h"
#include "DesktopMonotonicClock.h"
#include "DesktopUrlLauncher.h"
#include "FileSecureStorage.h"
#include "InertPushMessaging.h"
#include "KeychainSecureStorage.h"
#include "SettingsPreferences.h"
#include "platform/PlatformError.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace sovaliko;

namespace {

// Sets an environment variable for one scope and puts the previous value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : _name(name), _had(qEnvironmentVariableIsSet(name)), _old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        // A variable that was unset before is removed again rather than left set to an empty
        // value.
        if (_had)
            qputenv(_name, _old);
        else
            qunsetenv(_name);
    }

private:
    const char* _name;
    bool _had;
    QByteArray _old;
};

} // namespace

TEST(DesktopPlatform, RegistersThePlugInsInTheHostOrderAndFillsEveryService) {
    QTemporaryDir dir;
    ScopedEnv data("SOVALIKO_DATA_DIR", dir.filePath(QStringLiteral("data")).toUtf8());
    ScopedEnv store("SOVALIKO_SECURE_STORE", "file:" + dir.filePath(QStringLiteral("secrets.json")).toUtf8());
    platform::Platform p;
    desktop::registerDesktopPlugins(p);

    // The names must appear in exactly this order, not just as a set.
    EXPECT_EQ(p.registered,
              (QStringList{"app_links", "file_selector", "push_core", "secure_storage", "permissions",
                           "bluetooth_thermal_printing", "printing", "share", "url_launcher"}));
    // registeredPluginNames must list the same names in the same order as a real registration.
    EXPECT_EQ(p.registered, desktop::registeredPluginNames());
    EXPECT_TRUE(p.secureStorage && p.preferences && p.directories && p.urlLauncher && p.clipboard &&
                p.feedback && p.filePicker && p.share && p.printing && p.push && p.monotonicClock);

    // SOVALIKO_DATA_DIR holds the support folder and the preferences.
    EXPECT_EQ(p.directories->supportDir(), dir.filePath(QStringLiteral("data")));
    // The cast checks the concrete type; a null result means some other preferences class was
    // chosen.
    auto* prefs = dynamic_cast<desktop::SettingsPreferences*>(p.preferences.get());
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->path(), dir.filePath(QStringLiteral("data/preferences.ini")));
    // This write is the step that must produce preferences.ini at the path checked above.
    p.preferences->setString(QStringLiteral("shop_name"), QStringLiteral("Maquis"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("data/preferences.ini"))));

    // SOVALIKO_SECURE_STORE=file:PATH replaces the keychain by that file.
    auto* file = dynamic_cast<desktop::FileSecureStorage*>(p.secureStorage.get());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path(), dir.filePath(QStringLiteral("secrets.json")));
}

TEST(DesktopPlatform, SecureStoreSettingChoosesTheKeychainOrRefusesUnknownForms) {
    {
        // An empty SOVALIKO_SECURE_STORE selects the keychain.
        ScopedEnv store("SOVALIKO_SECURE_STORE", "");
        EXPECT_NE(
            dynamic_cast<desktop::KeychainSecureStorage*>(desktop::secureStorageFromEnvironment().get()),
            nullptr);
    }
    // A file form with no path, a bare word, a bare path and a wrong-case "File:" prefix are all
    // refused with PlatformError.
    for (const char* bad : {"file:", "keychain", "/tmp/secrets.json", "File:/tmp/x"}) {
        ScopedEnv store("SOVALIKO_SECURE_STORE", bad);
        EXPECT_THROW(desktop::secureStorageFromEnvironment(), platform::PlatformError) << bad;
    }
}

TEST(DesktopDirectories, CreatesBothFoldersAndKeepsTheTemporaryOnePrivate) {
    QTemporaryDir dir;
    // Neither a/b nor tmp exists yet. The constructor must create the whole support path.
    desktop::DesktopDirectories dirs(dir.filePath(QStringLiteral("a/b/support")),
                                     dir.filePath(QStringLiteral("tmp")));
    EXPECT_TRUE(QFileInfo(dirs.supportDir()).isDir());
    EXPECT_TRUE(QFileInfo(dirs.tempDir()).isDir());
    const auto groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The temporary folder keeps no group or other permission bits.
    EXPECT_EQ(QFile::permissions(dirs.tempDir()) & groupOrOther, QFileDevice::Permissions());

    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The support folder would have to sit below a regular file, so it cannot be created and the
    // constructor throws.
    EXPECT_THROW(desktop::DesktopDirectories(blocker.fileName() + QStringLiteral("/support"),
                                             dir.filePath(QStringLiteral("t"))),
                 platform::PlatformError);
}

TEST(DesktopDirectories, DataDirSettingMovesTheSupportFolder) {
    {
        ScopedEnv data("SOVALIKO_DATA_DIR", "/somewhere/else");
        EXPECT_EQ(desktop::DesktopDirectories::defaultSupportDir(), QStringLiteral("/somewhere/else"));
    }
    ScopedEnv data("SOVALIKO_DATA_DIR", "");
    // An empty SOVALIKO_DATA_DIR counts as unset and falls back to a default ending in /Sovaliko.
    EXPECT_TRUE(desktop::DesktopDirectories::defaultSupportDir().endsWith(QStringLiteral("/Sovaliko")));
}

TEST(DesktopUrlLauncher, RefusesEverySchemeButWebAndSms) {
    desktop::DesktopUrlLauncher launcher;
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/x",
                            "tel:+2250700000000", "whatsapp://send?phone=225", "", "not a url"})
        EXPECT_FALSE(launcher.launch(QUrl(QString::fromUtf8(url)))) << url;
    for (const char* url :
         {"https://wa.me/2250700000000?text=Bonjour", "http://example.org", "sms:+2250700000000"})
        EXPECT_TRUE(platform::UrlLauncher::isAllowed(QUrl(QString::fromUtf8(url)))) << url;
}

TEST(DesktopMonotonicClock, CountsMillisecondsSinceBootForward) {
    desktop::DesktopMonotonicClock clock;
    const auto first = clock.elapsedMs();
    ASSERT_TRUE(first.has_value()) << "Linux offers CLOCK_BOOTTIME";
    EXPECT_GT(*first, 0);
    QThread::msleep(30);
    const auto second = clock.elapsedMs();
    ASSERT_TRUE(second.has_value());
    // After a 30 ms sleep, at least 25 ms leaves room for timer granularity. The 5000 ms ceiling
    // fails if the value were in a finer unit, such as microseconds, which would give 30000 or
    // more.
    EXPECT_GE(*second - *first, 25);
    EXPECT_LT(*second - *first, 5000);
}

TEST(InertPushMessaging, NeverDeliversAnything) {
    desktop::InertPushMessaging push;
    int delivered = 0;
    push.setIncomingHandler([&](const platform::PushMessage&) { ++delivered; });
    push.setOpenedHandler([&](const platform::PushMessage&) { ++delivered; });
    push.registerDevice();
    // Anything registerDevice queued gets a chance to call the handlers before the counter is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(push.initialMessage(), std::nullopt);
    EXPECT_EQ(delivered, 0);
}
