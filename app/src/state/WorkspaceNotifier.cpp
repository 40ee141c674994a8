#include "state/WorkspaceNotifier.h"

#include "cloud/ApiException.h"
#include "cloud/BackendClient.h"
#include "cloud/SaasApi.h"
#include "cloud/TrustedClock.h"
#include "db/AppDatabase.h"
#include "db/Connection.h"
#include "db/DatabaseSchema.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "platform/Preferences.h"
#include "platform/PushMessaging.h"
#include "platform/SecureStorage.h"
#include "state/AppNotices.h"
#include "state/AppNoticesNotifier.h"
#include "state/CurrentUserNotifier.h"
#include "state/LastSyncNotifier.h"
#include "state/ShopSettingsNotifier.h"
#include "stores/PinHash.h"
#include "stores/UserDao.h"
#include "sync/BackendSyncRemote.h"
#include "sync/SyncEngine.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace sovaliko::state {

namespace {

cloud::ApiException linkError(const char* text) {
    return cloud::ApiException(QString::fromUtf8(text), "error");
}

cloud::RemoteStaff::Role remoteRole(db::UserRole role) {
    return role == db::UserRole::manager ? cloud::RemoteStaff::Role::manager
                                         : cloud::RemoteStaff::Role::cashier;
}

// The engine and its remote live in this frame, which the guard keeps alive when it gives up
// waiting: a run that outlives the time limit finishes on its own without dangling.
QCoro::Task<sync::SyncReport> runEngine(db::AppDatabase& database, cloud::BackendClient& backend,
                                        QString workspaceId) {
    auto remote = std::make_shared<sync::BackendSyncRemote>(backend);
    auto engine = std::make_shared<sync::SyncEngine>(database, *remote, workspaceId);
    co_return co_await engine->run();
}

// A new till journals the default tables and categories it seeds; those alone are not the shop's
// work, and a copy of them would only puzzle whoever signs in on a fresh till. Any other entry
// (a sale, an expense, a seed renamed, moved or deleted, a row added) is.
bool holdsOwnChanges(db::Connection& c) {
    db::Statement entries = c.prepare(QStringLiteral(
        "SELECT tbl, row_id, COUNT(*), MAX(op = 'delete') FROM sync_outbox GROUP BY tbl, row_id"));
    while (entries.step()) {
        const QString table = entries.text(0);
        const bool seeded = table == u"categories" || table == u"restaurant_tables";
        if (!seeded || entries.int64(2) != 1 || entries.int64(3) != 0) return true;
        const bool categories = table == u"categories";
        db::Statement row =
            c.prepare(categories ? QStringLiteral("SELECT name FROM categories WHERE id = ?")
                                 : QStringLiteral("SELECT label FROM restaurant_tables WHERE id = ?"));
        row.bindAll(entries.int64(1));
        const QStringList& defaults = categories ? db::DatabaseSchema::defaultCategoryNames()
                                                 : db::DatabaseSchema::defaultTableLabels();
        if (!row.step() || !defaults.contains(row.text(0))) return true;
    }
    return false;
}

// Keeps a copy of the database file when its journal holds changes never sent. A plain function
// (not a coroutine) builds the job: g++ 12 mishandles lambdas capturing coroutine locals.
QCoro::Task<bool> copyIfUnsent(db::AppDatabase& database, QString path, QString copy) {
    return database.run([path, copy](db::Connection& c) {
        if (!holdsOwnChanges(c)) return false;
        // Everything committed goes into the main file before it is copied.
        c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QFile::remove(copy);
        if (!QFile::copy(path, copy))
            throw std::runtime_error(
                QStringLiteral("Impossible de garder une copie des données : %1").arg(copy).toStdString());
        return true;
    });
}

// The local staff table becomes what the cloud lists for this workspace, in one transaction:
// deleted entries and entries of another workspace are left out (and their rows removed).
QCoro::Task<void> writeStaff(db::AppDatabase& database, QList<cloud::RemoteStaff> staff,
                             QString workspaceId) {
    return database.run([staff, workspaceId](db::Connection& c) {
        db::Transaction t(c);
        QSet<QString> kept;
        for (const cloud::RemoteStaff& member : staff) {
            if (member.deleted || member.workspaceId != workspaceId) continue;
            stores::UserDao::upsertFromRemote(c, member.id, member.name, member.login,
                                              member.role == cloud::RemoteStaff::Role::manager
                                                  ? db::UserRole::manager
                                                  : db::UserRole::cashier,
                                              member.isActive);
            kept.insert(member.id);
        }
        stores::UserDao::deleteAllExcept(c, kept);
        t.commit();
    });
}

} // namespace

WorkspaceNotifier::WorkspaceNotifier(Services services, std::optional<WorkspaceLink> initial, QObject* parent)
    : QObject(parent), _s(services), _link(std::move(initial)) {}

WorkspaceNotifier::~WorkspaceNotifier() = default;

void WorkspaceNotifier::_setLink(std::optional<WorkspaceLink> link) {
    if (_link == link) return;
    _link = std::move(link);
    emit changed();
}

QCoro::Task<void> WorkspaceNotifier::linkDevice(const cloud::CodeLogin& login) {
    co_await applyWorkspaceInfo(login.workspace, login.deviceToken);
    co_await syncStaff();
    _s.lastSync.markNow();
}

QCoro::Task<void> WorkspaceNotifier::applyWorkspaceInfo(const cloud::WorkspaceInfo& info,
                                                        const QString& deviceToken) {
    // An empty token means none was given: the current link's is kept.
    const QString token = !deviceToken.isEmpty() ? deviceToken : _link ? _link->deviceToken : QString();
    if (token.isEmpty()) throw linkError("Téléphone non relié à un maquis.");
    if (deviceToken.isEmpty() && _link && _link->workspaceId != info.workspaceId)
        throw linkError("Ce compte appartient à un autre maquis.");
    co_await _ensureLocalDataBelongsTo(info.workspaceId);
    if (info.serverNow.isValid()) _s.clock.syncWithServer(info.serverNow);
    WorkspaceLink link{info.workspaceId, info.workspaceName, info.workspaceCode, token};
    co_await link.save(_s.preferences, _s.secure);
    _setLink(link);
    QList<AppAnnouncement> announcements;
    for (const cloud::AppAnnouncement& a : info.announcements)
        announcements << AppAnnouncement{a.id, a.message, a.level, a.link};
    _s.notices.apply(announcements, info.minBuildAndroid, info.minBuildWindows, info.updateUrl);
    ShopSettings settings = _s.shopSettings.state();
    if (settings.name == QLatin1String("Sovaliko") && !info.workspaceName.isEmpty()) {
        settings.name = info.workspaceName;
        _s.shopSettings.update(settings);
    }
}

QCoro::Task<void> WorkspaceNotifier::_ensureLocalDataBelongsTo(QString workspaceId) {
    const QString key = QString::fromLatin1(WorkspaceLink::kLocalDataKey);
    const std::optional<QString> owner = _s.preferences.getString(key);
    if (owner && *owner == workspaceId) co_return;
    // Unsent changes would be lost with the wipe: keep a copy of the file beside it first.
    const QString path = _s.database.path();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString oldId = owner && !owner->isEmpty() ? *owner : QStringLiteral("local");
    const QFileInfo file(path);
    const QString copy = file.absolutePath() + u'/' + file.completeBaseName() + u'-' + oldId + u'-' + stamp +
                         QStringLiteral(".sqlite");
    const bool copied = co_await copyIfUnsent(_s.database, path, copy);
    if (copied) {
        _setAsidePath = copy;
        emit dataSetAside(
            copy, QStringLiteral("Des changements jamais envoyés ont été gardés dans une copie : ") + copy);
    }
    co_await _s.database.clearAllBusinessData();
    _s.preferences.setString(key, workspaceId);
}

QCoro::Task<void> WorkspaceNotifier::syncStaff() {
    if (!_link) co_return;
    const WorkspaceLink link = *_link;
    const QList<cloud::RemoteStaff> staff = co_await _s.api.deviceStaff(link.deviceToken);
    co_await writeStaff(_s.database, staff, link.workspaceId);
}

QCoro::Task<void> WorkspaceNotifier::saveStaff(const std::optional<db::AppUser>& existing, bool isActive,
                                               const std::optional<QString>& login, const QString& name,
                                               const std::optional<QString>& pin, db::UserRole role) {
    if (!_link) throw linkError("Téléphone non lié à un maquis.");
    cloud::StaffWrite write;
    write.name = name;
    write.role = remoteRole(role);
    write.isActive = isActive;
    write.login = login;
    if (pin) {
        const QString salt = stores::newPinSalt();
        write.pinSalt = salt;
        write.pinHash = stores::hashPin(*pin, salt);
    }
    if (existing && existing->remoteId) {
        co_await _s.api.updateStaff(*existing->remoteId, std::move(write));
    } else {
        if (!pin) throw linkError("Choisis un code PIN.");
        co_await _s.api.createStaff(_link->workspaceId, std::move(write));
    }
    co_await syncStaff();
}

QCoro::Task<void> WorkspaceNotifier::changeMyPin(QString pin) {
    const QString salt = stores::newPinSalt();
    co_await _s.api.changeMyPin(stores::hashPin(pin, salt), salt);
}

QCoro::Task<void> WorkspaceNotifier::disconnect() {
    if (_link) {
        try {
            co_await _s.api.unlinkDevice(_link->deviceToken);
        } catch (...) {
            // Unlinking goes on locally whatever the cloud says.
        }
    }
    co_await _s.api.signOutLocal();
    co_await WorkspaceLink::clear(_s.preferences, _s.secure);
    _s.currentUser.logout();
    _s.lastSync.clear();
    _setLink(std::nullopt);
}

QCoro::Task<void> WorkspaceNotifier::logoutUser() {
    try {
        cloud::ApiGuard limited({}, std::chrono::milliseconds(kLogoutSyncLimitMs));
        co_await limited.run(syncNow());
    } catch (...) {
        // Sign-out never waits longer nor fails because of the network.
    }
    co_await disconnect();
}

QCoro::Task<std::optional<db::AppUser>> WorkspaceNotifier::enterWorkspace(const cloud::CodeLogin& login) {
    co_await linkDevice(login);
    if (login.login) WorkspaceLink::rememberLogin(_s.preferences, *login.login);
    const QList<db::AppUser> users = co_await _s.users.getAll();
    std::optional<db::AppUser> user;
    for (const db::AppUser& u : users)
        if (login.id && u.remoteId == login.id) {
            user = u;
            break;
        }
    if (!user)
        for (const db::AppUser& u : users)
            if (u.isActive && u.remoteId && u.role == db::UserRole::manager) {
                user = u;
                break;
            }
    if (user) _s.currentUser.login(*user);
    co_return user;
}

QCoro::Task<std::optional<sync::SyncReport>> WorkspaceNotifier::syncNow() {
    std::shared_ptr<Run> run = _running;
    if (!run) {
        run = std::make_shared<Run>();
        _running = run;
        // Runs on its own; every caller, this one included, joins it below.
        auto started = _refresh(run);
        Q_UNUSED(started);
    }
    while (!run->done)
        co_await qCoro(this, &WorkspaceNotifier::refreshEnded);
    if (run->error) std::rethrow_exception(run->error);
    co_return run->report;
}

QCoro::Task<void> WorkspaceNotifier::refreshIfOnline() {
    try {
        co_await syncNow();
    } catch (const cloud::ApiException&) {
        // Offline or refused: the journal keeps the changes for the next refresh.
    }
}

QCoro::Task<void> WorkspaceNotifier::_refresh(std::shared_ptr<Run> run) {
    try {
        run->report = co_await _refreshSteps();
    } catch (...) {
        run->error = std::current_exception();
    }
    run->done = true;
    if (_running == run) _running.reset();
    emit refreshEnded();
}

QCoro::Task<std::optional<sync::SyncReport>> WorkspaceNotifier::_refreshSteps() {
    if (!_link) co_return std::nullopt;
    const QString workspaceId = _link->workspaceId;
    std::optional<sync::SyncReport> report;
    std::optional<cloud::ApiException> failure;
    try {
        if (_s.api.hasSession()) {
            const cloud::WorkspaceInfo info = co_await _s.api.workspaceStatus();
            co_await applyWorkspaceInfo(info);
        }
        co_await syncStaff();
        if (_s.push) _s.push->registerDevice();
        if (_s.api.hasSession())
            report = co_await _s.api.guard().run(runEngine(_s.database, _s.backend, workspaceId));
        _s.lastSync.markNow();
    } catch (const cloud::ApiException& e) {
        failure = e;
    }
    if (failure) {
        // Removed from the workspace elsewhere: this device unlinks and signs out too.
        if (failure->code() == QLatin1String("device_unlinked")) co_await disconnect();
        throw *failure;
    }
    co_return report;
}

} // namespace sovaliko::state
