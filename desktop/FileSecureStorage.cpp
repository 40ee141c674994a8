/*
 * Keeps secrets as string values in one unencrypted JSON object on disk. Each read, write and
 * remove loads the whole file afresh, and each change rewrites it whole through save, so nothing
 * is held in memory between calls. A missing or blank file counts as an empty object. A malformed
 * file or a non-string value raises PlatformError, as do failures to create, write or restrict the
 * file.
 */
#include "FileSecureStorage.h"

#include "platform/PlatformError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace sovaliko::desktop {

namespace {
// Read and write for the owner only, with no execute bit.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

FileSecureStorage::FileSecureStorage(QString path) : _path(std::move(path)) {}

QString FileSecureStorage::warning(const QString& path) {
    return QStringLiteral("Attention : SOVALIKO_SECURE_STORE est utilisé, les secrets sont enregistrés "
                          "sans chiffrement dans %1 (réservé aux tests et aux machines sans trousseau).")
        .arg(QDir::toNativeSeparators(path));
}

QJsonObject FileSecureStorage::load() const {
    QFile file(_path);
    // A file not yet created reads as empty, so the first write creates it.
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly))
        throw platform::PlatformError(QStringLiteral("Le fichier des secrets %1 ne peut pas être lu : %2")
                                          .arg(_path, file.errorString()));
    const QByteArray bytes = file.readAll();
    // Whitespace-only content is also treated as empty rather than as a parse error.
    if (bytes.trimmed().isEmpty()) return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON that is not an object, such as an array, is rejected as unreadable.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw platform::PlatformError(QStringLiteral("Le fichier des secrets %1 est illisible.").arg(_path));
    return doc.object();
}

void FileSecureStorage::save(const QJsonObject& values) const {
    const QFileInfo info(_path);
    // The parent folder is created if needed; mkpath also succeeds when it already exists.
    if (!QDir().mkpath(info.absolutePath()))
        throw platform::PlatformError(
            QStringLiteral("Le dossier du fichier des secrets %1 ne peut pas être créé.")
                .arg(info.absolutePath()));
    // Written beside the file and renamed over it: a crash never leaves half a file. The
    // temporary file is restricted before any secret is written to it.
    QSaveFile file(_path);
    // The chain stops at the first failure, so commit is never reached after a failed write. The
    // target then stays as it was.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly) ||
        file.write(QJsonDocument(values).toJson(QJsonDocument::Indented)) < 0 || !file.commit())
        throw platform::PlatformError(QStringLiteral("Le fichier des secrets %1 ne peut pas être écrit : %2")
                                          .arg(_path, file.errorString()));
    // An existing file keeps its mode through the rename on some systems: enforce it again.
    if (!QFile::setPermissions(_path, kOwnerOnly))
        throw platform::PlatformError(
            QStringLiteral("Les droits du fichier des secrets %1 ne peuvent pas être restreints.")
                .arg(_path));
}

QCoro::Task<std::optional<QString>> FileSecureStorage::read(QString key) {
    const QJsonObject values = load();
    const auto it = values.constFind(key);
    if (it == values.constEnd()) co_return std::nullopt;
    // A key holding a number or any other non-string is reported as an unreadable file instead of
    // being converted.
    if (!it->isString())
        throw platform::PlatformError(QStringLiteral("Le fichier des secrets %1 est illisible.").arg(_path));
    co_return it->toString();
}

QCoro::Task<void> FileSecureStorage::write(QString key, QString value) {
    QJsonObject values = load();
    // insert replaces the value of a key that already exists.
    values.insert(key, value);
    save(values);
    co_return;
}

QCoro::Task<void> FileSecureStorage::remove(QString key) {
    QJsonObject values = load();
    // Removing an absent key leaves an existing file untouched and does not create one.
    if (!values.contains(key)) co_return;
    values.remove(key);
    save(values);
}

} // namespace sovaliko::desktop
