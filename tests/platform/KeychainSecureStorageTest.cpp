#include "KeychainSecureStorage.h"
#include "platform/PlatformError.h"

#include "support/RunTask.h"
#include <QCoreApplication>

#include <QCoroTask>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

using sovaliko::desktop::KeychainSecureStorage;
using sovaliko::platform::PlatformError;
using sovaliko::testing::runTask;

// These tests talk to a real Secret Service. scripts/test starts a session bus with an unlocked
// gnome-keyring and sets SOVALIKO_REQUIRE_KEYCHAIN=1; elsewhere they are skipped.
namespace {
bool keychainExpected() {
    return qEnvironmentVariable("SOVALIKO_REQUIRE_KEYCHAIN") == u"1";
}
} // namespace

TEST(KeychainSecureStorage, WritesReadsAndRemovesInTheRealKeyring) {
    if (!keychainExpected()) GTEST_SKIP() << "no unlocked keyring here (run scripts/test)";
    KeychainSecureStorage store(QStringLiteral("Sovaliko tests"));
    const QString key = QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::WithoutBraces);

    EXPECT_EQ(runTask(store.read(key)), std::nullopt);
    runTask(store.write(key, QStringLiteral("phrase-secrète\u00A0€")));
    EXPECT_EQ(runTask(store.read(key)), QStringLiteral("phrase-secrète\u00A0€"));
    runTask(store.write(key, QStringLiteral("remplacée")));
    EXPECT_EQ(runTask(KeychainSecureStorage(QStringLiteral("Sovaliko tests")).read(key)),
              QStringLiteral("remplacée"));
    runTask(store.remove(key));
    EXPECT_EQ(runTask(store.read(key)), std::nullopt);
    runTask(store.remove(key)); // removing what is gone is not an error
    // Another service name is another set of entries.
    runTask(store.write(key, QStringLiteral("a")));
    EXPECT_EQ(runTask(KeychainSecureStorage(QStringLiteral("Sovaliko other")).read(key)), std::nullopt);
    runTask(store.remove(key));
}

// Runs in a child process whose session bus leads nowhere (see the test below).
TEST(KeychainSecureStorage, ChildWithoutBus) {
    if (qEnvironmentVariable("SOVALIKO_KEYCHAIN_CHILD") != u"1")
        GTEST_SKIP() << "run by NoKeyringIsAnErrorNeverAMissingEntry";
    KeychainSecureStorage store(QStringLiteral("Sovaliko tests"));
    for (int op = 0; op < 3; ++op) {
        try {
            if (op == 0) runTask(store.read(QStringLiteral("sovaliko_db_key")));
            if (op == 1) runTask(store.write(QStringLiteral("sovaliko_db_key"), QStringLiteral("x")));
            if (op == 2) runTask(store.remove(QStringLiteral("sovaliko_db_key")));
            ADD_FAILURE() << "operation " << op << " succeeded without a keyring";
        } catch (const PlatformError& e) {
            EXPECT_FALSE(e.message().isEmpty());
            EXPECT_TRUE(e.message().contains(QStringLiteral("trousseau"))) << e.message().toStdString();
        }
    }
}

TEST(KeychainSecureStorage, NoKeyringIsAnErrorNeverAMissingEntry) {
    // The session bus is chosen once per process: the check runs in a child with a dead address.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=/nonexistent/sovaliko-bus"));
    env.insert(QStringLiteral("SOVALIKO_KEYCHAIN_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KeychainSecureStorage.ChildWithoutBus")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
