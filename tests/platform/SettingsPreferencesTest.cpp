/*
 * Checks that SettingsPreferences stores typed values in an ini file at a given path, and that a
 * second instance opened on the same path reads them back unchanged. The first test writes through
 * one instance inside a nested scope, then reopens the file and reads. The second test places the
 * file under a path whose parent is a plain file, so the write must throw PlatformError.
 */
#include "SettingsPreferences.h"
#include "platform/PlatformError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using sovaliko::desktop::SettingsPreferences;

TEST(SettingsPreferences, TypedValuesSurviveANewInstance) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.ini"));
    {
        // The inner scope destroys this instance before the file is checked and a new instance is
        // opened on the same path.
        SettingsPreferences prefs(path);
        prefs.setString(QStringLiteral("shop_name"), QStringLiteral("Chez Tantie\u00A0Awa • Bar"));
        prefs.setString(QStringLiteral("shop_phone"), QStringLiteral("0012")); // stays text, zeros kept
        // The footer mixes ';', '=', '@' and accented letters, and the round trip must keep all of
        // them as plain text.
        prefs.setString(QStringLiteral("shop_footer"), QStringLiteral("@bientôt, merci ; à demain = ok"));
        prefs.setString(QStringLiteral("app_notices_v1"), QStringLiteral("{\"a\": [1, \"x\\ny\"]}"));
        // This value is above the 32-bit range, so it must come back as a 64-bit integer.
        prefs.setInt(QStringLiteral("last_sync_at_ms"), 1'763'451'000'123LL);
        prefs.setInt(QStringLiteral("tc_elapsed_ms"), -5);
        prefs.setBool(QStringLiteral("flag"), true);
        prefs.setString(QStringLiteral("empty"), QString());
    }
    ASSERT_TRUE(QFile::exists(path)) << "each write is flushed at once";
    SettingsPreferences prefs(path);
    EXPECT_EQ(prefs.getString(QStringLiteral("shop_name")), QStringLiteral("Chez Tantie\u00A0Awa • Bar"));
    EXPECT_EQ(prefs.getString(QStringLiteral("shop_phone")), QStringLiteral("0012"));
    EXPECT_EQ(prefs.getString(QStringLiteral("shop_footer")),
              QStringLiteral("@bientôt, merci ; à demain = ok"));
    EXPECT_EQ(prefs.getString(QStringLiteral("app_notices_v1")), QStringLiteral("{\"a\": [1, \"x\\ny\"]}"));
    EXPECT_EQ(prefs.getInt(QStringLiteral("last_sync_at_ms")), 1'763'451'000'123LL);
    EXPECT_EQ(prefs.getInt(QStringLiteral("tc_elapsed_ms")), -5);
    EXPECT_EQ(prefs.getBool(QStringLiteral("flag")), true);
    EXPECT_EQ(prefs.getString(QStringLiteral("empty")), QString());
    EXPECT_TRUE(prefs.contains(QStringLiteral("empty")));
    EXPECT_EQ(prefs.getString(QStringLiteral("missing")), std::nullopt);
    // Reading an int from a key that holds text gives nullopt, not a converted value.
    EXPECT_EQ(prefs.getInt(QStringLiteral("shop_name")), std::nullopt);
    // Eight keys were written above, and the key set to an empty string counts among them.
    EXPECT_EQ(prefs.keys().size(), 8);

    prefs.remove(QStringLiteral("shop_name"));
    // A fresh instance shows that the removal has already reached the file.
    EXPECT_FALSE(SettingsPreferences(path).contains(QStringLiteral("shop_name")));
}

TEST(SettingsPreferences, AWriteThatCannotBeKeptThrows) {
    QTemporaryDir dir;
    // The folder of the file is a regular file: nothing can be written there.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SettingsPreferences prefs(blocker + QStringLiteral("/preferences.ini"));
    EXPECT_THROW(prefs.setString(QStringLiteral("shop_name"), QStringLiteral("x")),
                 sovaliko::platform::PlatformError);
}
