// Runs the real host program from a copy of its folder and checks how it starts or refuses to.
#include "HostArguments.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString binDir() {
    // CTest sets this variable. Each test asserts it is non-empty before using the path.
    return qEnvironmentVariable("SOVALIKO_BIN_DIR");
}

struct HostRun {
    bool finished = false;
    int exitCode = -1;
    QString err;
};

// A folder holding a copy of the host and, when given, `library` as data/libsovaliko_app.so.
class HostCopy {
public:
    // Each HostCopy owns a fresh temporary folder. Without a library argument no data folder is
    // made, so the host finds no library.
    explicit HostCopy(const QString& library = QString()) {
        const QString host = binDir() + QStringLiteral("/sovaliko");
        EXPECT_TRUE(QFile::copy(host, _dir.filePath(QStringLiteral("sovaliko")))) << host.toStdString();
        if (!library.isEmpty()) {
            QDir(_dir.path()).mkdir(QStringLiteral("data"));
            EXPECT_TRUE(QFile::copy(library, _dir.filePath(QStringLiteral("data/libsovaliko_app.so"))));
        }
    }
    QString path(const QString& name) const { return _dir.filePath(name); }

    // Starts the host and waits up to `waitMs` for it to end; kills it if it still runs.
    HostRun start(int waitMs) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform needs no display. The data folder and secure store point inside
        // the temporary folder, so a run writes nothing outside it.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SOVALIKO_DATA_DIR"), _dir.filePath(QStringLiteral("appdata")));
        env.insert(QStringLiteral("SOVALIKO_SECURE_STORE"),
                   QStringLiteral("file:") + _dir.filePath(QStringLiteral("secrets.json")));
        p.setProcessEnvironment(env);
        // Every run passes one non-ASCII argument to the host.
        p.start(_dir.filePath(QStringLiteral("sovaliko")), {QStringLiteral("--été")});
        EXPECT_TRUE(p.waitForStarted());
        HostRun r;
        // waitForFinished returns false on timeout. finished is then false and the process is
        // killed, so it does not outlive the test.
        r.finished = p.waitForFinished(waitMs);
        if (!r.finished) {
            p.kill();
            p.waitForFinished();
        }
        r.exitCode = p.exitCode();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

private:
    QTemporaryDir _dir;
};

} // namespace

TEST(Host, ExitsWithCodeOneWhenDataHoldsNoLibrary) {
    ASSERT_FALSE(binDir().isEmpty()) << "SOVALIKO_BIN_DIR is set by CTest";
    HostCopy copy;
    const HostRun run = copy.start(30000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("impossible de charger la bibliothèque")))
        << run.err.toStdString();
    // No appdata folder means the host quit before creating any data, on the missing library
    // alone.
    EXPECT_FALSE(QDir(copy.path(QStringLiteral("appdata"))).exists()) << "nothing started before the library";
}

TEST(Host, ExitsWithCodeOneWhenTheLibraryIsBroken) {
    ASSERT_FALSE(binDir().isEmpty());
    // A text file named .so exists but cannot be loaded as a shared library.
    QTemporaryDir junkDir;
    const QString junk = junkDir.filePath(QStringLiteral("junk.so"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a shared library");
    f.close();

    const struct {
        const char* name;
        QString library;
        const char* message;
    } cases[] = {
        {"not a library", junk, "impossible de charger la bibliothèque"},
        {"no entry", QStringLiteral(HOST_FIXTURE_NO_ENTRY), "n'a pas de point d'entrée"},
        {"no root widget", QStringLiteral(HOST_FIXTURE_NULL_APP), "n'a pas pu créer sa fenêtre"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder with a different library under data/. Each expects exit
        // code 1 and its own message on standard error.
        HostCopy copy(c.library);
        const HostRun run = copy.start(30000);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    }
}

TEST(Host, RunsWithTheRealLibrary) {
    ASSERT_FALSE(binDir().isEmpty());
    HostCopy copy(binDir() + QStringLiteral("/data/libsovaliko_app.so"));
    // The real library should keep the host running. Ending within 1.5 s counts as a failure, and
    // the still-running host is killed at the end of start.
    const HostRun run = copy.start(1500);
    EXPECT_FALSE(run.finished) << "the host ended on its own: " << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(copy.path(QStringLiteral("appdata")))) << "SOVALIKO_DATA_DIR is honoured";
}

TEST(HostArguments, DecodesUtf8AndEmptiesWhatIsNotValid) {
    // Six argv entries give five strings because the program name is dropped. "\xff\xfe bad" and
    // the cut-short "\xe2\x82" are not valid UTF-8 and become empty strings, and "" stays empty.
    const char* argv[] = {"sovaliko", "--été", "\xff\xfe bad", "", "plain", "\xe2\x82"};
    const QStringList args = sovaliko::desktop::HostArguments::fromArgv(6, argv);
    EXPECT_EQ(args, (QStringList{QStringLiteral("--été"), QString(), QString(), QStringLiteral("plain"),
                                 QString()}));

    // 0xD800 on its own is an unpaired high surrogate, not valid UTF-16. That string becomes empty
    // while "a€" passes unchanged.
    const QString loneSurrogate(QChar(0xD800));
    EXPECT_EQ(sovaliko::desktop::HostArguments::fromUtf16({QStringLiteral("a€"), loneSurrogate}),
              (QStringList{QStringLiteral("a€"), QString()}));
}
