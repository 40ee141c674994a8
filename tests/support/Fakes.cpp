/*
 * Implements the platform fakes. The secret store and preferences keep values in maps, the
 * directories live under one temporary folder, and share calls are recorded and reported as
 * successful. FakePlatform builds one of each and hands those same objects to its Platform.
 */
#include "support/Fakes.h"

#include <QDir>

namespace sovaliko::testing {

QCoro::Task<std::optional<QString>> FakeSecureStorage::read(QString key) {
    // While unavailable is set, every operation fails with a PlatformError before reading or
    // changing values.
    if (unavailable) throw platform::PlatformError(QStringLiteral("Coffre-fort indisponible"));
    // A missing key gives nullopt, so an absent secret stays distinct from a stored empty one.
    if (!values.contains(key)) co_return std::nullopt;
    co_return values.value(key);
}

QCoro::Task<void> FakeSecureStorage::write(QString key, QString value) {
    if (unavailable) throw platform::PlatformError(QStringLiteral("Coffre-fort indisponible"));
    values[key] = value;
    co_return;
}

QCoro::Task<void> FakeSecureStorage::remove(QString key) {
    if (unavailable) throw platform::PlatformError(QStringLiteral("Coffre-fort indisponible"));
    values.remove(key);
    co_return;
}

std::optional<QVariant> MemoryPreferences::value(const QString& key) const {
    auto it = values.constFind(key);
    if (it == values.constEnd()) return std::nullopt;
    return *it;
}

// _root is declared before the two paths, so the temporary folder exists when both subfolders are
// made inside it.
TempDirectories::TempDirectories() {
    _support = _root.path() + QStringLiteral("/support");
    _temp = _root.path() + QStringLiteral("/tmp");
    QDir().mkpath(_support);
    QDir().mkpath(_temp);
}

QCoro::Task<platform::ShareResult> FakeShare::shareText(QString text, QString subject) {
    // Text shares record an empty MIME type, and the entry's first field holds the text itself.
    shared.push_back({text, QString(), subject});
    co_return platform::ShareResult{true, QStringLiteral("Partagé")};
}

QCoro::Task<platform::ShareResult> FakeShare::shareFile(QString path, QString mimeType, QString subject) {
    shared.push_back({path, mimeType, subject});
    co_return platform::ShareResult{true, QStringLiteral("Partagé")};
}

FakePlatform::FakePlatform()
    : secureStorage(std::make_shared<FakeSecureStorage>()),
      preferences(std::make_shared<MemoryPreferences>()), directories(std::make_shared<TempDirectories>()),
      feedback(std::make_shared<FakeFeedback>()), urlLauncher(std::make_shared<FakeUrlLauncher>()),
      clipboard(std::make_shared<FakeClipboard>()), share(std::make_shared<FakeShare>()),
      monotonicClock(std::make_shared<FakeMonotonicClock>()) {
    // Platform gets copies of the same shared pointers, so tests inspect and steer exactly the
    // objects the code under test uses.
    platform.secureStorage = secureStorage;
    platform.preferences = preferences;
    platform.directories = directories;
    platform.feedback = feedback;
    platform.urlLauncher = urlLauncher;
    platform.clipboard = clipboard;
    platform.share = share;
    platform.monotonicClock = monotonicClock;
}

} // namespace sovaliko::testing
