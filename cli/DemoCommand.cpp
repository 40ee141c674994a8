// sovaliko-cli demo: fills the till's database with a living shop, through the stores.
#include "CliCommand.h"

#include "db/AppDatabase.h"
#include "stores/BlockingWait.h"
#include "stores/DemoGenerator.h"

#include <QTextStream>

namespace sovaliko::cli {
namespace {

// Reads the value after the option at i, advances i past it so the caller's loop skips it, and
// rejects a missing value, anything toLongLong cannot parse (such as "3.5") or a number below
// minimum. With minimum 1, "--days 0" is refused, while minimum 0 accepts "--seed 0" but still
// refuses "-1".
qint64 positiveOption(const QStringList& args, int& i, qint64 minimum) {
    const QString name = args.at(i);
    if (i + 1 >= args.size()) throw UsageError(QStringLiteral("Valeur manquante après %1").arg(name));
    bool ok = false;
    const qint64 value = args.at(++i).toLongLong(&ok);
    if (!ok || value < minimum)
        throw UsageError(QStringLiteral("Valeur invalide pour %1 : %2").arg(name, args.at(i)));
    return value;
}

int runDemo(CliContext& ctx) {
    stores::DemoOptions options;
    // Options can come in any order. A repeated option keeps its last value, and an unknown word
    // stops the command before the database is opened.
    for (int i = 0; i < ctx.args.size(); ++i) {
        const QString& a = ctx.args.at(i);
        if (a == u"--days")
            options.days = int(positiveOption(ctx.args, i, 1));
        else if (a == u"--orders-per-day")
            options.ordersPerDay = int(positiveOption(ctx.args, i, 0));
        else if (a == u"--seed")
            options.seed = quint64(positiveOption(ctx.args, i, 0));
        else if (a == u"--products")
            options.products = int(positiveOption(ctx.args, i, 1));
        else
            throw UsageError(QStringLiteral("Option inconnue : %1").arg(a));
    }

    // Prints the database path and flushes it before generating, so the path appears on the
    // terminal even though the generation below can take a while.
    auto database = db::AppDatabase::shared(*ctx.platform);
    QTextStream out(stdout);
    out << "Base : " << database->path() << "\n";
    out.flush();
    // The generator runs on the database worker with its own copy of options, and blockingWait
    // holds this thread until that job ends, rethrowing its failure.
    const stores::DemoSummary summary = stores::blockingWait(
        database->run([options](db::Connection& c) { return stores::DemoGenerator(c, options).run(); }));
    out << "Jours : " << options.days << " · ventes : " << summary.orders << " · lignes : " << summary.lines
        << " · paiements : " << summary.payments << " · produits : " << summary.products
        << " · dépenses : " << summary.expenses << " (" << summary.elapsedMs << " ms)\n";
    return 0;
}

const CliCommandRegistration registration(CliCommandSpec{
    {QStringLiteral("demo")},
    QStringLiteral("demo [--days N] [--orders-per-day M] [--seed S] [--products P]   remplit la base avec un "
                   "maquis de démonstration"),
    runDemo});

} // namespace
} // namespace sovaliko::cli
