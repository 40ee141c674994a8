// sovaliko-cli db …: the local database.
#include "CliCommand.h"

#include "db/AppDatabase.h"
#include "db/DatabaseError.h"
#include "platform/PlatformError.h"

#include <QTextStream>

namespace sovaliko::cli {
namespace {

// Opens the database exactly as the till does at start (creating, encrypting a plain file in
// place or upgrading it) and prints its schema version.
int dbInit(CliContext& ctx) {
    if (!ctx.args.isEmpty())
        throw UsageError(QStringLiteral("Argument inattendu : %1").arg(ctx.args.first()));
    platform::Platform& p = *ctx.platform;
    if (!p.secureStorage || !p.directories)
        throw CliError(
            QStringLiteral("Le coffre-fort du système ou le dossier de données n’est pas disponible : "
                           "la base de données ne peut pas être ouverte."));
    try {
        db::AppDatabase database(
            db::AppDatabase::Options{db::AppDatabase::defaultPath(*p.directories), p.secureStorage});
        const int version = database.runSync([](db::Connection& c) { return c.userVersion(); });
        QTextStream(stdout) << "schema " << version << "\n";
        return 0;
    } catch (const db::DatabaseError& e) {
        throw CliError(e.message());
    } catch (const platform::PlatformError& e) {
        throw CliError(e.message());
    }
}

const CliCommandRegistration
    dbInitCommand({{QStringLiteral("db"), QStringLiteral("init")},
                   QStringLiteral("db init    ouvre (crée, chiffre ou met à jour) la base "
                                  "de données et affiche « schema 17 »"),
                   dbInit});

} // namespace
} // namespace sovaliko::cli
