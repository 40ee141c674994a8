// Reports, receipts, reminders and CSV exports of the till's database, printed exactly as the
// till shares them.
#include "CliCommand.h"

#include "db/AppDatabase.h"
#include "db/BlockingWait.h"
#include "reports/CreditReminder.h"
#include "reports/CsvExport.h"
#include "reports/DailyReport.h"
#include "reports/DailyReportText.h"
#include "reports/ReceiptData.h"
#include "reports/ReceiptPdf.h"
#include "reports/ReceiptText.h"
#include "state/ShopSettingsStore.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace sovaliko::cli {

namespace {

// The options of one command: "--name value" pairs and flags, plus positional words.
struct Options {
    // Each word that is neither a known option nor starts with "--" ends up here, in order.
    QStringList positional;
    QMap<QString, QString> values;
    QSet<QString> flags;
};

// Names in valued take the next word as their value and names in flags take none. A repeated
// valued option keeps the last value, because QMap::insert replaces it. An unknown "--" word is a
// usage error rather than a positional one.
Options parse(const QStringList& args, const QStringList& valued, const QStringList& flags) {
    Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (valued.contains(a)) {
            if (i + 1 >= args.size()) throw UsageError(QStringLiteral("Valeur manquante après %1").arg(a));
            o.values.insert(a, args[++i]);
        } else if (flags.contains(a)) {
            o.flags.insert(a);
        } else if (a.startsWith(QStringLiteral("--"))) {
            throw UsageError(QStringLiteral("Option inconnue : %1").arg(a));
        } else {
            o.positional << a;
        }
    }
    return o;
}

QDate parseDay(const QString& text) {
    // Only the exact yyyy-MM-dd form is accepted, so a month or day written without its leading
    // zero fails to parse and becomes a usage error.
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) throw UsageError(QStringLiteral("Date invalide (attendu AAAA-MM-JJ) : %1").arg(text));
    return d;
}

qint64 parseOrderId(const Options& o) {
    // Exactly one positional word is required. A value such as "0", "-3" or "abc" then fails the
    // check below.
    if (o.positional.size() != 1) throw UsageError(QStringLiteral("Numéro de vente attendu"));
    bool ok = false;
    const qint64 id = o.positional.first().toLongLong(&ok);
    if (!ok || id < 1)
        throw UsageError(QStringLiteral("Numéro de vente invalide : %1").arg(o.positional.first()));
    return id;
}

// Runs fn on the database worker and waits for it (rethrowing its failure).
template <class F>
db::AppDatabase::ResultOf<F> onDatabase(CliContext& ctx, F fn) {
    // Each call goes through the shared database and blocks until its worker finishes fn.
    return db::blockingWait(db::AppDatabase::shared(*ctx.platform)->run(std::move(fn)));
}

state::ShopSettings shopSettings(CliContext& ctx) {
    // The settings are loaded again on every call, from the platform's preferences and data
    // directory.
    return state::ShopSettingsStore(*ctx.platform->preferences, *ctx.platform->directories).load();
}

// The text exactly as shared, then one line feed for the terminal.
int printText(const QString& text) {
    // Writes the UTF-8 bytes straight to stdout, so the output is byte for byte the shared text
    // plus a final line feed.
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    return 0;
}

reports::ReceiptData receipt(CliContext& ctx, qint64 id) {
    return onDatabase(ctx, [id](db::Connection& c) { return reports::loadReceiptData(c, id); });
}

int reportDaily(CliContext& ctx) {
    const Options o = parse(ctx.args, {QStringLiteral("--day")}, {});
    if (!o.positional.isEmpty())
        throw UsageError(QStringLiteral("Argument inattendu : %1").arg(o.positional.first()));
    // Without --day the report covers the current local date.
    const QDate day = o.values.contains(QStringLiteral("--day"))
                          ? parseDay(o.values.value(QStringLiteral("--day")))
                          : QDate::currentDate();
    const auto report =
        onDatabase(ctx, [day](db::Connection& c) { return reports::buildDailyReport(c, day); });
    return printText(reports::reportAsText(report, shopSettings(ctx).name));
}

int receiptText(CliContext& ctx) {
    const qint64 id = parseOrderId(parse(ctx.args, {}, {}));
    return printText(reports::receiptAsText(receipt(ctx, id), shopSettings(ctx)));
}

int reminder(CliContext& ctx) {
    const Options o = parse(ctx.args, {}, {QStringLiteral("--sms")});
    const qint64 id = parseOrderId(o);
    // The --sms flag only switches the form of the message, and the same receipt data feeds both
    // forms.
    return printText(reports::creditReminderMessage(receipt(ctx, id), shopSettings(ctx),
                                                    o.flags.contains(QStringLiteral("--sms"))));
}

int receiptPdf(CliContext& ctx) {
    const Options o = parse(
        ctx.args, {QStringLiteral("--out"), QStringLiteral("--width-mm"), QStringLiteral("--height-mm")}, {});
    const qint64 id = parseOrderId(o);
    const QString out = o.values.value(QStringLiteral("--out"));
    // An empty "--out" value counts the same as a missing one.
    if (out.isEmpty()) throw UsageError(QStringLiteral("--out FICHIER est obligatoire"));
    reports::ReceiptPageFormat format = reports::ReceiptPdf::defaultRollFormat();
    // Accepts lengths from 20 to 2000 mm inclusive. For example, "--width-mm 80" sets the width,
    // while "10" or "abc" is a usage error. Each dimension that is not given keeps the default
    // roll format.
    const auto millimetres = [&](const QString& option) {
        bool ok = false;
        const double v = o.values.value(option).toDouble(&ok);
        if (!ok || v < 20 || v > 2000)
            throw UsageError(QStringLiteral("%1 : une longueur de 20 à 2000 mm").arg(option));
        return v;
    };
    if (o.values.contains(QStringLiteral("--width-mm")))
        format.widthMm = millimetres(QStringLiteral("--width-mm"));
    if (o.values.contains(QStringLiteral("--height-mm")))
        format.heightMm = millimetres(QStringLiteral("--height-mm"));
    const QByteArray pdf = reports::buildReceiptPdf(receipt(ctx, id), shopSettings(ctx), format);
    // QSaveFile writes to a temporary file, and only commit puts it in place. A failed open, a
    // short write or a failed commit leaves any existing file at out unchanged.
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw CliError(QStringLiteral("Impossible d'écrire %1 : %2").arg(out, file.errorString()));
    return 0;
}

int exportCsv(CliContext& ctx) {
    const Options o = parse(ctx.args, {QStringLiteral("--from"), QStringLiteral("--to")}, {});
    // Exactly one table name is required, and it must be one CsvExport lists. The error message
    // then names every accepted table.
    if (o.positional.size() != 1 || !reports::CsvExport::tables().contains(o.positional.first()))
        throw UsageError(QStringLiteral("Table attendue parmi : %1")
                             .arg(reports::CsvExport::tables().join(QStringLiteral(", "))));
    const QString table = o.positional.first();
    std::optional<QDate> from, to;
    if (o.values.contains(QStringLiteral("--from")))
        from = parseDay(o.values.value(QStringLiteral("--from")));
    if (o.values.contains(QStringLiteral("--to"))) to = parseDay(o.values.value(QStringLiteral("--to")));
    // Both dates are optional and equal dates are allowed. Only a --to strictly before --from is
    // rejected.
    if (from && to && *to < *from) throw UsageError(QStringLiteral("--to est avant --from"));
    const QByteArray csv = onDatabase(ctx, [table, from, to](db::Connection& c) {
        return reports::CsvExport::exportTable(c, table, from, to);
    });
    // The CSV goes to stdout as raw bytes with no extra line feed, unlike printText.
    std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout);
    return 0;
}

// These namespace-scope registrations add each command to the registry at static initialisation,
// before main looks the words up.
const CliCommandRegistration
    kReportDaily({{QStringLiteral("report"), QStringLiteral("daily")},
                  QStringLiteral("report daily [--day AAAA-MM-JJ]   rapport du jour en texte"),
                  reportDaily});
const CliCommandRegistration kReceipt({{QStringLiteral("receipt")},
                                       QStringLiteral("receipt NUMÉRO                     reçu en texte"),
                                       receiptText});
const CliCommandRegistration
    kReminder({{QStringLiteral("reminder")},
               QStringLiteral("reminder NUMÉRO [--sms]           message de rappel d'un crédit"),
               reminder});
const CliCommandRegistration kReceiptPdf(
    {{QStringLiteral("receipt-pdf")},
     QStringLiteral("receipt-pdf NUMÉRO --out FICHIER [--width-mm L] [--height-mm H]   reçu en PDF"),
     receiptPdf});
const CliCommandRegistration
    kExport({{QStringLiteral("export")},
             QStringLiteral("export TABLE [--from AAAA-MM-JJ] [--to AAAA-MM-JJ]   CSV d'une table"),
             exportCsv});

} // namespace

} // namespace sovaliko::cli
