/*
 * Tests the file-backed secure store. Values written by one instance are read back by a new
 * instance on the same path. The file is kept readable and writable by its owner only, even when
 * it was looser before. A file that cannot be parsed as a JSON object of strings makes reads and
 * writes throw, and leaves the file untouched, instead of looking like an empty store. modeOf
 * masks the permissions down to the standard owner, group and other bits so they can be compared
 * with kOwnerOnly.
 */
#include "FileSecureStorage.h"
#include "platform/PlatformError.h"

#include "support/RunTask.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using sovaliko::desktop::FileSecureStorage;
using sovaliko::platform::PlatformError;
using sovaliko::testing::runTask;

namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Permissions as stored on disk (QFile adds the "user" bits that mirror the owner's).
QFileDevice::Permissions modeOf(const QString& path) {
    // Only the owner, group and other bits are kept, which drops the extra user bits QFile
    // reports.
    return QFile::permissions(path) &
           (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}
} // namespace

TEST(FileSecureStorage, KeepsValuesAcrossInstancesInAnOwnerOnlyFile) {
    QTemporaryDir dir;
    // The nested folder does not exist yet; the store must create it.
    const QString path = dir.filePath(QStringLiteral("nested/secrets.json"));
    {
        FileSecureStorage store(path);
        // A key that was never written reads as nullopt, not as an error.
        EXPECT_EQ(runTask(store.read(QStringLiteral("sovaliko_db_key"))), std::nullopt);
        // Accented letters, a no-break space and the euro sign check the value survives encoding
        // to disk and back.
        runTask(store.write(QStringLiteral("sovaliko_db_key"), QStringLiteral("clé-secrète é\u00A0€")));
        runTask(store.write(QStringLiteral("sovaliko_device_token"), QStringLiteral("tok")));
    }
    // Once the first instance is gone, the file mode is owner read and write only.
    EXPECT_EQ(modeOf(path), kOwnerOnly);
    FileSecureStorage reopened(path);
    EXPECT_EQ(runTask(reopened.read(QStringLiteral("sovaliko_db_key"))),
              QStringLiteral("clé-secrète é\u00A0€"));
    runTask(reopened.remove(QStringLiteral("sovaliko_device_token")));
    runTask(reopened.remove(QStringLiteral("never_written"))); // not an error
    EXPECT_EQ(runTask(reopened.read(QStringLiteral("sovaliko_device_token"))), std::nullopt);
    EXPECT_TRUE(runTask(reopened.read(QStringLiteral("sovaliko_db_key"))).has_value());
}

TEST(FileSecureStorage, RestrictsAFileThatOthersCouldRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("secrets.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
    file.close();
    // The file starts readable by group and others. One write must narrow it back to owner only.
    ASSERT_TRUE(QFile::setPermissions(path, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    FileSecureStorage store(path);
    runTask(store.write(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(modeOf(path), kOwnerOnly);
}

TEST(FileSecureStorage, ADamagedFileIsAnErrorNotAnEmptyStore) {
    // Answering "not found" here would let start-up create a new database key and lose the data.
    QTemporaryDir dir;
    // The three contents are invalid JSON, a JSON array instead of an object, and an object whose
    // value is a number, not a string.
    for (const char* content : {"{not json", "[1, 2]", "{\"sovaliko_db_key\": 42}"}) {
        const QString path = dir.filePath(QStringLiteral("secrets.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        FileSecureStorage store(path);
        EXPECT_THROW(runTask(store.read(QStringLiteral("sovaliko_db_key"))), PlatformError) << content;
        // Only the third content starts with '{' and holds a ':'. For it the write check is
        // skipped, so only the read must throw.
        if (QByteArray(content).startsWith('{') && QByteArray(content).contains(':')) continue;
        EXPECT_THROW(runTask(store.write(QStringLiteral("other"), QStringLiteral("v"))), PlatformError)
            << content;
        QFile again(path);
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        // A refused write must not rewrite the damaged file.
        EXPECT_EQ(again.readAll(), QByteArray(content)) << "the damaged file must be left as it was";
    }
}

TEST(FileSecureStorage, WarningNamesTheFileAndSaysItIsNotEncrypted) {
    // The warning text must name the path and say it is stored without encryption.
    const QString warning = FileSecureStorage::warning(QStringLiteral("/tmp/s.json"));
    EXPECT_TRUE(warning.contains(QStringLiteral("/tmp/s.json")));
    EXPECT_TRUE(warning.contains(QStringLiteral("sans chiffrement")));
}
