/*
 * Tests the desktop share service. Text goes to the clipboard with a confirmation message. A file
 * is copied to wherever a save dialog answers. ScriptedPicker stands in for that dialog, returning
 * a preset choice and recording the title, name and filters it was asked with. runTask drives each
 * coroutine to its result, so the tests can compare the returned done flag and message directly.
 */
#include "DesktopShare.h"
#include "platform/PlatformError.h"
#include "support/Fakes.h"

#include "support/RunTask.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sovaliko;
using sovaliko::testing::runTask;

namespace {

// Answers the save dialog with a fixed choice and remembers what it was asked.
class ScriptedPicker : public platform::FilePicker {
public:
    std::optional<QString> answer;
    QString askedTitle, askedName, askedFilters;
    // openFile and pickImage answer nothing; only saveFile is scripted.
    QCoro::Task<std::optional<QString>> openFile(QString, QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName,
                                                 QString nameFilters) override {
        askedTitle = title;
        askedName = suggestedName;
        askedFilters = nameFilters;
        // answer starts empty, so unless a test sets it the dialog reads as cancelled.
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> pickImage() override { co_return std::nullopt; }
};

// Returns the path so the call can be used inline; the result of open is not checked.
QString writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

} // namespace

TEST(DesktopShare, TextGoesToTheClipboardWithAMessage) {
    auto clipboard = std::make_shared<sovaliko::testing::FakeClipboard>();
    desktop::DesktopShare share(clipboard, std::make_shared<ScriptedPicker>());
    const auto result =
        runTask(share.shareText(QStringLiteral("Reçu n° 12\n2 700 FCFA"), QStringLiteral("Reçu")));
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.message, QStringLiteral("Texte copié dans le presse-papiers"));
    EXPECT_EQ(clipboard->content, QStringLiteral("Reçu n° 12\n2 700 FCFA"));
}

TEST(DesktopShare, FileIsCopiedWhereTheUserChooses) {
    QTemporaryDir dir;
    // The explicit length of 22 (16 characters, one NUL, 5 more) keeps the embedded zero byte and
    // the bytes after it in the array.
    const QByteArray pdf("%PDF-1.4 receipt\0bytes", 22);
    const QString source = writeFile(dir.filePath(QStringLiteral("recu_12.pdf")), pdf);
    // The target already holds longer content. A copy that left old bytes behind would fail the
    // equality check below.
    const QString target =
        writeFile(dir.filePath(QStringLiteral("chosen.pdf")), "older, longer content to replace");
    auto picker = std::make_shared<ScriptedPicker>();
    picker->answer = target;
    desktop::DesktopShare share(std::make_shared<sovaliko::testing::FakeClipboard>(), picker);

    const auto result =
        runTask(share.shareFile(source, QStringLiteral("application/pdf"), QStringLiteral("Reçu 12")));
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.message, QStringLiteral("Fichier enregistré : ") + target);
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), pdf);
    EXPECT_EQ(picker->askedTitle, QStringLiteral("Reçu 12"));
    // The suggested name is the source file's own name.
    EXPECT_EQ(picker->askedName, QStringLiteral("recu_12.pdf"));
    EXPECT_TRUE(picker->askedFilters.contains(QStringLiteral("*.pdf")));
}

TEST(DesktopShare, CancelIsReportedAndFailuresThrow) {
    QTemporaryDir dir;
    const QString source = writeFile(dir.filePath(QStringLiteral("recu.png")), "png");
    auto picker = std::make_shared<ScriptedPicker>();
    desktop::DesktopShare share(std::make_shared<sovaliko::testing::FakeClipboard>(), picker);

    // With no answer set the dialog cancels. The empty title falls back to "Enregistrer le
    // fichier".
    const auto cancelled = runTask(share.shareFile(source, QStringLiteral("image/png"), QString()));
    EXPECT_FALSE(cancelled.done);
    EXPECT_EQ(cancelled.message, QStringLiteral("Partage annulé"));
    EXPECT_EQ(picker->askedTitle, QStringLiteral("Enregistrer le fichier"));

    // A source file that does not exist throws PlatformError.
    EXPECT_THROW(runTask(share.shareFile(dir.filePath(QStringLiteral("missing.png")),
                                         QStringLiteral("image/png"), QString())),
                 platform::PlatformError);

    picker->answer = source + QStringLiteral("/cannot/be/here.png"); // below a regular file
    EXPECT_THROW(runTask(share.shareFile(source, QStringLiteral("image/png"), QString())),
                 platform::PlatformError);
}
