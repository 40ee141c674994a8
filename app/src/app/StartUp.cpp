#include "app/StartUp.h"

#include "cloud/BackendClient.h"
#include "cloud/BackendConfig.h"
#include "cloud/SecureSessionStorage.h"
#include "core/SystemClock.h"
#include "db/AppDatabase.h"
#include "db/Connection.h"
#include "platform/Platform.h"
#include "state/AppNoticesNotifier.h"
#include "state/LastSyncNotifier.h"
#include "state/SessionRestore.h"
#include "state/ShopSettingsStore.h"
#include "state/WorkspaceLink.h"
#include "stores/UserDao.h"

#include <QLocale>

#include <stdexcept>

namespace sovaliko::app {

cloud::BackendConfig StartUp::buildConfig() {
    auto config = cloud::BackendConfig::fromBuildSettings();
    const QByteArray overridden = qgetenv("SOVALIKO_BACKEND_URL");
    if (!overridden.isEmpty()) config.baseUrl = QUrl(QString::fromUtf8(overridden));
    return config;
}

QCoro::Task<StartUpResult> StartUp::run(platform::Platform& platform, cloud::BackendConfig config,
                                        std::shared_ptr<const std::atomic_bool> cancelled) {
    const auto stopIfCancelled = [&cancelled] {
        if (cancelled && cancelled->load()) throw StartUpCancelled();
    };
    // 1. The toolkit is up: the host created the application object before loading us.
    // 2. Every date and number text is French, whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // 3. Qt carries the locale data of every language: nothing to load.
    if (!platform.secureStorage || !platform.preferences || !platform.directories)
        throw std::runtime_error(
            "Services de la plateforme manquants (stockage sécurisé, préférences, dossiers).");

    // 4. The cloud session lives in the same secure storage as the database key.
    auto sessionStorage = std::make_shared<cloud::SecureSessionStorage>(platform.secureStorage);
    // 5. The backend client, with the session restored from that storage.
    auto backend = std::make_shared<cloud::BackendClient>(std::move(config), sessionStorage);
    co_await backend->initialize();
    stopIfCancelled();
    // 6. No system back button on the desktop: nothing to tell.

    StartUpResult result;
    result.backend = backend;
    // 7.
    result.values.shopSettings =
        state::ShopSettingsStore(*platform.preferences, *platform.directories).load();
    // 8.
    result.values.workspace =
        co_await state::WorkspaceLink::load(*platform.preferences, *platform.secureStorage);
    stopIfCancelled();
    // 9. The first query opens the file: key, encryption in place, creation or upgrade.
    result.database = db::AppDatabase::shared(platform);
    co_await result.database->run([](db::Connection& c) { return c.queryInt(QStringLiteral("SELECT 1")); });
    stopIfCancelled();
    // 10.
    stores::UserDao users(*result.database, core::SystemClock::instance());
    result.values.currentUser = co_await state::restoreSessionUser(users, *platform.preferences);
    stopIfCancelled();
    // 11.
    result.values.lastSync = state::LastSyncNotifier::loadLastSync(*platform.preferences);
    // 12. Never fails.
    result.values.notices = state::AppNoticesNotifier::load(*platform.preferences);
    co_return result;
}

} // namespace sovaliko::app
