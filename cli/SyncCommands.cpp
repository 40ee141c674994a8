// sovaliko-cli link / sync / unlink: the workspace gestures of the sign-in screen, the sync
// button and the account menu, over this data directory.
#include "CliCommand.h"

#include "cloud/ApiException.h"
#include "cloud/SaasApi.h"
#include "state/CloudDevice.h"
#include "state/WorkspaceNotifier.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTextStream>
#include <QTimer>

#include <exception>
#include <optional>

namespace sovaliko::cli {

namespace {

// Runs a task to its end in a nested event loop and rethrows its failure.
template <typename T> T finish(QCoro::Task<T> task) {
    // The result is an optional because T is only built once the task delivers a value.
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    // The wrapper catches every exception and only sets done at its end, so the loop below exits
    // on success or failure alike.
    auto wrapper = [&]() -> QCoro::Task<void> {
        try {
            result.emplace(co_await task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    // The wrapper's task is kept in running so that the coroutine stays alive while the loop below
    // processes events.
    auto running = wrapper();
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

void finish(QCoro::Task<void> task) {
    // std::optional<void> cannot exist, so a void task is turned into a bool task and reuses the
    // generic overload, with the bool thrown away.
    auto wrapped = [](QCoro::Task<void> t) -> QCoro::Task<bool> {
        co_await t;
        co_return true;
    };
    finish(wrapped(std::move(task)));
}

state::CloudDevice::Options deviceOptions() {
    state::CloudDevice::Options options;
    // The build's service address, unless the environment names another (tests, staging).
    const QString url = qEnvironmentVariable("SOVALIKO_BACKEND_URL");
    // Each variable only overrides its field when set and non-empty, and otherwise the options
    // keep their defaults.
    if (!url.isEmpty()) options.backend.baseUrl = QUrl(url);
    const QString key = qEnvironmentVariable("SOVALIKO_PUBLISHABLE_KEY");
    if (!key.isEmpty()) options.backend.publishableKey = key;
    return options;
}

QString option(const QStringList& args, const QString& name) {
    // Uses the first occurrence of name. The name being last, with no word after it, counts as
    // missing.
    const qsizetype i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.size()) throw UsageError(QStringLiteral("Option manquante : ") + name);
    return args[i + 1];
}

int failWith(const cloud::ApiException& e) {
    // Only ApiException failures end up here. They print the error to stderr and give exit code 1,
    // while usage and CLI errors propagate to main.
    QTextStream(stderr) << e.error() << "\n";
    return 1;
}

int link(CliContext& ctx) {
    // The login is trimmed and lowercased before it is sent, so " Alice " and "alice" sign in
    // alike.
    const QString login = option(ctx.args, QStringLiteral("--login")).trimmed().toLower();
    const QString pin = option(ctx.args, QStringLiteral("--pin"));
    state::CloudDevice device(*ctx.platform, deviceOptions());
    try {
        finish(device.start());
        // Connected after start and before enterWorkspace, so any message emitted while the
        // workspace is entered is printed.
        QObject::connect(&device.workspace(), &state::WorkspaceNotifier::dataSetAside,
                         [](const QString&, const QString& message) { QTextStream(stdout) << message << "\n"; });
        const cloud::CodeLogin answer = finish(device.api().loginByCode(login, pin));
        // An empty user still counts as a successful link. Only the closing message differs.
        const std::optional<db::AppUser> user = finish(device.workspace().enterWorkspace(answer));
        QTextStream out(stdout);
        out << "Appareil relié au maquis « " << answer.workspace.workspaceName << " »";
        if (user)
            out << ", connecté en tant que " << user->name << "\n";
        else
            out << ", aucun gérant actif : reconnecte-toi\n";
        return 0;
    } catch (const cloud::ApiException& e) {
        return failWith(e);
    }
}

int syncOnce(CliContext& ctx) {
    if (!ctx.args.isEmpty()) throw UsageError(QStringLiteral("Argument inattendu : ") + ctx.args.first());
    state::CloudDevice device(*ctx.platform, deviceOptions());
    try {
        finish(device.start());
        // Syncing requires a link recorded by an earlier `link` in this data directory.
        if (!device.workspace().link()) throw CliError(QStringLiteral("Téléphone non relié à un maquis."));
        const std::optional<sync::SyncReport> report = finish(device.workspace().syncNow());
        // An empty report means the session expired, and per the message only the staff list was
        // updated.
        if (report)
            QTextStream(stdout) << report->text() << "\n";
        else
            QTextStream(stdout) << "Session expirée : seule la liste du personnel a été mise à jour\n";
        return 0;
    } catch (const cloud::ApiException& e) {
        return failWith(e);
    }
}

int unlink(CliContext& ctx) {
    if (!ctx.args.isEmpty()) throw UsageError(QStringLiteral("Argument inattendu : ") + ctx.args.first());
    state::CloudDevice device(*ctx.platform, deviceOptions());
    // Not wrapped in try/catch, so a failure from start or logout reaches main's handler instead
    // of failWith.
    finish(device.start());
    finish(device.workspace().logoutUser());
    QTextStream(stdout) << "Appareil délié du maquis\n";
    return 0;
}

CliCommandRegistration linkCommand({{QStringLiteral("link")},
                                    QStringLiteral("link --login IDENTIFIANT --pin CODE   relie ce dossier de données "
                                                   "au maquis (connexion)"),
                                    link});
CliCommandRegistration syncCommand({{QStringLiteral("sync")},
                                    QStringLiteral("sync   synchronise une fois avec le maquis"), syncOnce});
CliCommandRegistration unlinkCommand({{QStringLiteral("unlink")},
                                      QStringLiteral("unlink   déconnecte et délie cet appareil"), unlink});

} // namespace

} // namespace sovaliko::cli
