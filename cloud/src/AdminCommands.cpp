/*
 * Runs one operator command directly against the PostgreSQL connection and writes plain or
 * tab-separated text to the given stream. run applies pending migrations before any other command,
 * so each command can rely on the current schema. The local parse helper turns "--name value"
 * pairs into named options, while flags listed by the caller take no value. Commands that write
 * several rows, such as workspace creation and device revocation, wrap them in a PgTransaction
 * that is committed only after every statement has succeeded. Usage problems are thrown as
 * std::invalid_argument, and a command that finds nothing to change returns exit code 1.
 */
#include "AdminCommands.h"

#include "Crypto.h"
#include "InputRules.h"
#include "Migrator.h"
#include "PgTransaction.h"
#include "SessionAuthority.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <stdexcept>

namespace sovaliko::cloud {

namespace {

// --name value pairs after the command word; positional words are kept apart.
struct Options {
    // Keyed by option name without its leading "--". A repeated option keeps the last value.
    std::map<std::string, std::string> named;
    std::vector<std::string> positional;
    // Presence is enough. Flags are stored with the value "1", so any stored option counts as set.
    bool flag(const std::string& name) const { return named.count(name) > 0; }
    std::optional<std::string> get(const std::string& name) const {
        auto it = named.find(name);
        if (it == named.end()) return std::nullopt;
        return it->second;
    }
    std::string required(const std::string& name) const {
        auto value = get(name);
        // An option given with an empty value is rejected just like an absent one.
        if (!value || value->empty()) throw std::invalid_argument("option --" + name + " requise");
        return *value;
    }
};

Options parse(const std::vector<std::string>& args, const std::vector<std::string>& flags = {}) {
    Options options;
    // Starts at 1 because args[0] is the command word that run has already dispatched on.
    for (size_t i = 1; i < args.size(); ++i) {
        // rfind with position 0 only tests whether the word starts with "--".
        if (args[i].rfind("--", 0) == 0) {
            std::string name = args[i].substr(2);
            bool isFlag = std::find(flags.begin(), flags.end(), name) != flags.end();
            if (isFlag)
                options.named[name] = "1";
            else if (i + 1 < args.size())
                options.named[name] = args[++i];
            else
                throw std::invalid_argument("valeur manquante après " + args[i]);
        } else {
            options.positional.push_back(args[i]);
        }
    }
    return options;
}

std::string cell(const PgResult& rows, int r, int c) {
    // A NULL column prints as "-", which keeps the tab-separated columns aligned.
    return rows.isNull(r, c) ? "-" : rows.text(r, c);
}

} // namespace

const char* AdminCommands::usage() {
    return "sovaliko-cloud admin COMMAND [options]   (--db CONNINFO or SOVALIKO_CLOUD_DB)\n"
           "  migrate\n"
           "  workspace-create --name N --manager M --login L --pin 1234 [--phone P]\n"
           "  workspaces\n"
           "  sms [--limit N] [--phone P] [--json]\n"
           "  announce --message M [--level info|promo|alerte] [--link URL] [--id ID]\n"
           "  withdraw ID\n"
           "  announcements\n"
           "  min-build --platform windows|android --build N [--update-url URL]\n"
           "  devices [--workspace ID]\n"
           "  revoke-device ID\n"
           "  unlock LOGIN\n";
}

int AdminCommands::run(const std::vector<std::string>& args) {
    if (args.empty()) throw std::invalid_argument("commande manquante");
    const std::string& command = args[0];
    if (command == "migrate") {
        // "migrate" prints each applied name, for example "applied: a b" for two migrations, or
        // "schema up to date" when there is none.
        auto applied = Migrator::migrate(db_);
        out_ << (applied.empty() ? "schema up to date" : "applied:");
        for (const auto& name : applied)
            out_ << ' ' << name;
        out_ << '\n';
        return 0;
    }
    // Every other command migrates first, so it never runs on an older schema.
    Migrator::migrate(db_);
    if (command == "workspace-create") return workspaceCreate(args);
    if (command == "workspaces") return workspaces();
    if (command == "sms") return sms(args);
    if (command == "announce") return announce(args);
    if (command == "withdraw") return withdraw(args);
    if (command == "announcements") return announcements();
    if (command == "min-build") return minBuild(args);
    if (command == "devices") return devices(args);
    if (command == "revoke-device") return revokeDevice(args);
    if (command == "unlock") return unlock(args);
    throw std::invalid_argument("commande inconnue : " + command);
}

int AdminCommands::workspaceCreate(const std::vector<std::string>& args) {
    auto options = parse(args);
    std::string name = InputRules::trim(options.required("name"));
    std::string manager = InputRules::trim(options.required("manager"));
    // The login is normalised before it is validated, so the rules apply to the stored form. The
    // PIN must be exactly four digits.
    std::string login = InputRules::normalizeLogin(options.required("login"));
    std::string pin = options.required("pin");
    if (!InputRules::isValidLogin(login)) throw std::invalid_argument("identifiant invalide");
    if (!InputRules::isDigits(pin, 4)) throw std::invalid_argument("le PIN doit avoir 4 chiffres");
    std::optional<std::string> phone;
    // A phone that is given must normalise, otherwise the command fails. Without --phone,
    // recovery_phone is stored as NULL.
    if (auto typed = options.get("phone")) {
        phone = InputRules::normalizePhone(*typed);
        if (!phone) throw std::invalid_argument("numéro invalide");
    }
    PgTransaction tx(db_);
    std::string id, code;
    // On a code collision, ON CONFLICT DO NOTHING returns no row, so a new code is drawn. The
    // alphabet has 31 characters, giving 31^6, about 887 million, six-character codes.
    while (id.empty()) {
        code = Crypto::randomFrom("ABCDEFGHJKMNPQRSTUVWXYZ23456789", 6);
        auto row = db_.exec("INSERT INTO workspaces (name, code, recovery_phone) VALUES ($1, $2, $3) "
                            "ON CONFLICT (code) DO NOTHING RETURNING id",
                            {name, code, phone});
        if (!row.empty()) id = row.text(0, 0);
    }
    // Each manager gets a fresh salt, and only the hash of the PIN with that salt is stored.
    const std::string salt = Crypto::newPinSalt();
    db_.exec("INSERT INTO staff (workspace_id, name, role, pin_hash, pin_salt, login) "
             "VALUES ($1, $2, 'manager', $3, $4, $5)",
             {id, manager, Crypto::hashPin(pin, salt), salt, login});
    // The workspace and its manager are committed together, so a failed staff insert leaves no
    // orphan workspace.
    tx.commit();
    out_ << "workspace " << id << " code " << code << '\n';
    return 0;
}

int AdminCommands::workspaces() {
    // Each row ends with its staff count from a subquery, listed oldest workspace first.
    auto rows =
        db_.exec("SELECT w.id, w.code, w.name, (SELECT count(*) FROM staff s WHERE s.workspace_id = w.id) "
                 "FROM workspaces w ORDER BY w.created_at");
    for (int i = 0; i < rows.rows(); ++i)
        out_ << rows.text(i, 0) << '\t' << rows.text(i, 1) << '\t' << rows.text(i, 2) << '\t'
             << rows.text(i, 3) << " staff\n";
    return 0;
}

int AdminCommands::sms(const std::vector<std::string>& args) {
    auto options = parse(args, {"json"});
    // The limit stays text and PostgreSQL casts it with $2::int, so a non-numeric value fails in
    // the query.
    std::string limit = options.get("limit").value_or("10");
    std::optional<std::string> phone;
    // The phone is normalised when possible and otherwise matched as typed. Without --phone, $1 is
    // NULL and every row passes the filter.
    if (auto typed = options.get("phone")) phone = InputRules::normalizePhone(*typed).value_or(*typed);
    auto rows = db_.exec("SELECT id, phone, body, created_at::text FROM sms_outbox "
                         "WHERE $1::text IS NULL OR phone = $1 ORDER BY id DESC LIMIT $2::int",
                         {phone, limit});
    for (int i = 0; i < rows.rows(); ++i) {
        if (options.flag("json")) {
            // With --json, each message prints as one JSON object per line. Otherwise it prints as
            // date, "+" with the phone, and the text.
            out_ << nlohmann::json{{"id", rows.integer(i, 0)},
                                   {"phone", rows.text(i, 1)},
                                   {"text", rows.text(i, 2)},
                                   {"created_at", rows.text(i, 3)}}
                        .dump()
                 << '\n';
        } else {
            out_ << rows.text(i, 3) << "  +" << rows.text(i, 1) << "  " << rows.text(i, 2) << '\n';
        }
    }
    return 0;
}

int AdminCommands::announce(const std::vector<std::string>& args) {
    auto options = parse(args);
    std::string message = options.required("message");
    std::string level = options.get("level").value_or("info");
    if (level != "info" && level != "promo" && level != "alerte")
        throw std::invalid_argument("niveau : info, promo ou alerte");
    // By default the id is 9 random bytes in unpadded base64url, which gives 12 characters.
    std::string id = options.get("id").value_or(Crypto::base64Url(Crypto::randomBytes(9), false));
    // Re-announcing an existing id replaces its content, clears withdrawn_at and resets
    // created_at. That republishes the announcement at the top of the list.
    db_.exec("INSERT INTO announcements (id, message, level, link) VALUES ($1, $2, $3, $4) "
             "ON CONFLICT (id) DO UPDATE SET message = EXCLUDED.message, level = EXCLUDED.level, "
             "link = EXCLUDED.link, withdrawn_at = NULL, created_at = clock_timestamp()",
             {id, message, level, options.get("link")});
    out_ << id << '\n';
    return 0;
}

int AdminCommands::withdraw(const std::vector<std::string>& args) {
    auto options = parse(args);
    if (options.positional.size() != 1) throw std::invalid_argument("withdraw ID");
    auto row =
        db_.exec("UPDATE announcements SET withdrawn_at = now() WHERE id = $1 AND withdrawn_at IS NULL "
                 "RETURNING id",
                 {options.positional[0]});
    if (row.empty()) {
        out_ << "no published announcement " << options.positional[0] << '\n';
        return 1;
    }
    out_ << "withdrawn " << options.positional[0] << '\n';
    return 0;
}

int AdminCommands::announcements() {
    // Only announcements that are not withdrawn are listed, newest first, and a missing link shows
    // as "-".
    auto rows = db_.exec("SELECT id, level, message, link FROM announcements WHERE withdrawn_at IS NULL "
                         "ORDER BY created_at DESC");
    for (int i = 0; i < rows.rows(); ++i)
        out_ << rows.text(i, 0) << '\t' << rows.text(i, 1) << '\t' << rows.text(i, 2) << '\t'
             << cell(rows, i, 3) << '\n';
    return 0;
}

int AdminCommands::minBuild(const std::vector<std::string>& args) {
    auto options = parse(args);
    std::string platform = options.required("platform");
    if (platform != "windows" && platform != "android")
        throw std::invalid_argument("plateforme : windows ou android");
    // std::stoll throws std::invalid_argument or std::out_of_range on a value it cannot read, and
    // a negative build is refused just below.
    long long build = std::stoll(options.required("build"));
    if (build < 0) throw std::invalid_argument("build négatif");
    auto url = options.get("update-url");
    // There is one row per platform. COALESCE keeps the stored update_url when --update-url is
    // omitted, while min_build is always replaced.
    db_.exec("INSERT INTO client_releases (platform, min_build, update_url) VALUES ($1, $2, $3) "
             "ON CONFLICT (platform) DO UPDATE SET min_build = EXCLUDED.min_build, "
             "update_url = COALESCE(EXCLUDED.update_url, client_releases.update_url)",
             {platform, std::to_string(build), url});
    out_ << platform << " min build " << build << '\n';
    return 0;
}

int AdminCommands::devices(const std::vector<std::string>& args) {
    auto options = parse(args);
    // The inner join with staff lists only devices whose staff row exists. Without --workspace, $1
    // is NULL and every workspace is shown.
    auto rows = db_.exec("SELECT d.id, d.workspace_id, s.login, d.platform, d.build, d.created_at::text, "
                         "d.revoked_at::text FROM devices d JOIN staff s ON s.id = d.staff_id "
                         "WHERE $1::uuid IS NULL OR d.workspace_id = $1::uuid ORDER BY d.created_at",
                         {options.get("workspace")});
    for (int i = 0; i < rows.rows(); ++i) {
        // Prints all seven selected columns tab-separated. A device that was never revoked shows
        // "-" as its last column.
        for (int c = 0; c < 7; ++c)
            out_ << (c ? "\t" : "") << cell(rows, i, c);
        out_ << '\n';
    }
    return 0;
}

int AdminCommands::revokeDevice(const std::vector<std::string>& args) {
    auto options = parse(args);
    if (options.positional.size() != 1) throw std::invalid_argument("revoke-device ID");
    // SessionAuthority's changes are committed as one unit. The exit code is 1 when it reports no
    // live device with that id.
    PgTransaction tx(db_);
    bool revoked = SessionAuthority::revokeDevice(db_, options.positional[0]);
    tx.commit();
    out_ << (revoked ? "revoked " : "no live device ") << options.positional[0] << '\n';
    return revoked ? 0 : 1;
}

int AdminCommands::unlock(const std::vector<std::string>& args) {
    auto options = parse(args);
    if (options.positional.size() != 1) throw std::invalid_argument("unlock LOGIN");
    // Deletes the recorded attempts for the normalised login. The exit code is 0 even when there
    // were none, and the output echoes the login as typed.
    db_.exec("DELETE FROM login_attempts WHERE login = $1",
             {InputRules::normalizeLogin(options.positional[0])});
    out_ << "unlocked " << options.positional[0] << '\n';
    return 0;
}

} // namespace sovaliko::cloud
