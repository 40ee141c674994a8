/*
 * Stores secrets in the system keychain by running one QtKeychain job per call and turning its
 * outcome into a value or a PlatformError. Each of read, write and remove builds a job for the
 * service name and key, awaits it through run() and then checks its error code. For read, a
 * missing entry means no value; for remove, it counts as success. Any other error is thrown with a
 * French message chosen by keychainError.
 */
#include "KeychainSecureStorage.h"

#include "platform/PlatformError.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

namespace sovaliko::desktop {

namespace {

// The French message depends on the error class. When the back-end gives no error text, the
// numeric error code is shown in its place.
platform::PlatformError keychainError(const QKeychain::Job& job) {
    const QString detail =
        job.errorString().isEmpty() ? QStringLiteral("erreur %1").arg(int(job.error())) : job.errorString();
    switch (job.error()) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return platform::PlatformError(
            QStringLiteral("Aucun trousseau sécurisé n'est disponible sur cet ordinateur (%1).").arg(detail));
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return platform::PlatformError(
            QStringLiteral("L'accès au trousseau sécurisé a été refusé (%1).").arg(detail));
    default:
        return platform::PlatformError(
            QStringLiteral("Le trousseau sécurisé a répondu par une erreur (%1).").arg(detail));
    }
}

// Starts the job and waits for it without a nested event loop. A job may finish inside start()
// (some back-ends fail at once): that is noticed before awaiting a signal that already came.
// The job is deleted later, never from inside its own finished signal.
QCoro::Task<void> run(QKeychain::Job* job) {
    // Auto-delete is off because each caller's unique_ptr owns the job. The insecure fallback is
    // off, so a missing keychain shows up as an error instead of a plain-text store.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    bool finished = false;
    const auto connection =
        QObject::connect(job, &QKeychain::Job::finished, job, [&finished] { finished = true; });
    job->start();
    if (!finished) co_await qCoro(job, &QKeychain::Job::finished);
    QObject::disconnect(connection);
}

// Serves as the unique_ptr deleter, so a job is still released when the caller throws after run().
struct DeleteLater {
    void operator()(QObject* o) const { o->deleteLater(); }
};

} // namespace

KeychainSecureStorage::KeychainSecureStorage(QString service) : _service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStorage::read(QString key) {
    std::unique_ptr<QKeychain::ReadPasswordJob, DeleteLater> job(new QKeychain::ReadPasswordJob(_service));
    job->setKey(key);
    co_await run(job.get());
    // EntryNotFound is checked before the general error test because, for read, it means the key
    // has no value rather than a failure.
    if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
    if (job->error() != QKeychain::NoError) throw keychainError(*job);
    co_return job->textData();
}

QCoro::Task<void> KeychainSecureStorage::write(QString key, QString value) {
    std::unique_ptr<QKeychain::WritePasswordJob, DeleteLater> job(new QKeychain::WritePasswordJob(_service));
    job->setKey(key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError) throw keychainError(*job);
}

QCoro::Task<void> KeychainSecureStorage::remove(QString key) {
    std::unique_ptr<QKeychain::DeletePasswordJob, DeleteLater> job(
        new QKeychain::DeletePasswordJob(_service));
    job->setKey(key);
    co_await run(job.get());
    // Removing a key that is not there counts as done, so remove can be repeated.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw keychainError(*job);
}

} // namespace sovaliko::desktop
