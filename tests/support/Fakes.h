/*
 * Declares a test double for each platform service. Each keeps its state in public fields that a
 * test can preset or read back. FakePlatform gathers them into one Platform.
 */
#pragma once

// Fakes at the platform edge: secret store, preferences, directories, feedback, share, launcher.

#include "platform/Platform.h"
#include "platform/PlatformError.h"

#include <QMap>
#include <QTemporaryDir>

#include <memory>

namespace sovaliko::testing {

class FakeSecureStorage : public platform::SecureStorage {
public:
    // Secrets by key. read, write and remove act only on this map.
    QMap<QString, QString> values;
    bool unavailable = false; // simulates a locked or absent keyring

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
};

class MemoryPreferences : public platform::Preferences {
public:
    QMap<QString, QVariant> values;
    std::optional<QVariant> value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& v) override { values[key] = v; }
    void remove(const QString& key) override { values.remove(key); }
    QStringList keys() const override { return values.keys(); }
};

class TempDirectories : public platform::AppDirectories {
public:
    TempDirectories();
    QString supportDir() const override { return _support; }
    QString tempDir() const override { return _temp; }

private:
    // Owns the temporary folder that the support and tmp subfolders are made inside.
    QTemporaryDir _root;
    QString _support;
    QString _temp;
};

class FakeFeedback : public platform::Feedback {
public:
    // Counts of calls, for tests that check how often a sound or a haptic was asked for.
    int alerts = 0;
    int haptics = 0;
    void alertSound() override { ++alerts; }
    void lightHaptic() override { ++haptics; }
};

class FakeUrlLauncher : public platform::UrlLauncher {
public:
    QList<QUrl> launched;
    // Records each URL and always reports success.
    bool launch(const QUrl& url) override {
        launched << url;
        return true;
    }
};

class FakeClipboard : public platform::Clipboard {
public:
    QString content;
    void setText(const QString& text) override { content = text; }
    QString text() const override { return content; }
};

class FakeShare : public platform::Share {
public:
    struct Shared {
        // Holds the shared text for shareText and the file path for shareFile.
        QString textOrPath;
        QString mimeType;
        QString subject;
    };
    QList<Shared> shared;
    QCoro::Task<platform::ShareResult> shareText(QString text, QString subject) override;
    QCoro::Task<platform::ShareResult> shareFile(QString path, QString mimeType, QString subject) override;
};

class FakeMonotonicClock : public platform::MonotonicClock {
public:
    // elapsedMs() returns this value as is. Tests change it to move time on, or set nullopt to
    // report no reading.
    std::optional<qint64> now = 1000;
    std::optional<qint64> elapsedMs() override { return now; }
};

// A Platform filled with the fakes above (no printer, no pickers, inert push).
struct FakePlatform {
    FakePlatform();
    std::shared_ptr<FakeSecureStorage> secureStorage;
    std::shared_ptr<MemoryPreferences> preferences;
    std::shared_ptr<TempDirectories> directories;
    std::shared_ptr<FakeFeedback> feedback;
    std::shared_ptr<FakeUrlLauncher> urlLauncher;
    std::shared_ptr<FakeClipboard> clipboard;
    std::shared_ptr<FakeShare> share;
    std::shared_ptr<FakeMonotonicClock> monotonicClock;
    // Filled with the fakes above by FakePlatform's constructor.
    platform::Platform platform;
};

} // namespace sovaliko::testing
