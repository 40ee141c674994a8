/*
 * Implements the named server functions: PIN sign-in with a lockout, PIN reset and phone checks
 * through one-time codes, identifier checks, device staff listing and unlinking, the recovery
 * phone, workspace status and sign-up. call requires an object body and dispatches on the name.
 * Each handler validates input through InputRules and the local helpers before using the database,
 * and refuses with a FunctionError carrying status, machine code and French text. Leases are taken
 * per step, and no handler holds one while calling codes_. Sign-ins that succeed end in
 * signInAnswer, which enrols the device and returns tokens, staff and workspace status.
 */
#include "FunctionHandlers.h"

#include "Crypto.h"
#include "FunctionError.h"
#include "InputRules.h"
#include "PgError.h"
#include "PgTransaction.h"
#include "WorkspaceStatus.h"

namespace sovaliko::cloud {

namespace {

// Five failed PINs within LockMinutes lock the identifier; LockMinutes serves both as the counting
// window and as the lock length.
constexpr int LockFailures = 5;
constexpr int LockMinutes = 15;

// Used for unknown identifiers, wrong PINs and malformed input alike.
FunctionError badCredentials() {
    return FunctionError(401, "bad_credentials", "Identifiant ou code PIN incorrect.");
}
FunctionError invalidLogin() {
    return FunctionError(
        400, "invalid_login",
        "Identifiant invalide : 3 à 30 caractères, lettres, chiffres, « . », « _ » ou « - ».");
}
FunctionError invalidPin() {
    return FunctionError(400, "invalid_pin", "Le code PIN doit avoir 4 chiffres.");
}
FunctionError invalidOtp() {
    return FunctionError(400, "invalid_otp", "Le code doit avoir 6 chiffres.");
}
FunctionError invalidPhone() {
    return FunctionError(400, "invalid_phone", "Numéro invalide.");
}
FunctionError loginTaken() {
    return FunctionError(409, "login_taken", "Cet identifiant est déjà pris : choisis-en un autre.");
}

// A text member of the body: absent or null gives "", any other type is a malformed request.
std::string text(const nlohmann::json& body, const char* key) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return {};
    // Numbers, arrays and objects all give the same 400, before any other check.
    if (!it->is_string()) throw FunctionError(400, "invalid_request", "Requête invalide.");
    return it->get<std::string>();
}

// Normalizes before validating; callers pass the result to queries that compare it with
// lower(login).
std::string requiredLogin(const nlohmann::json& body) {
    std::string login = InputRules::normalizeLogin(text(body, "login"));
    if (!InputRules::isValidLogin(login)) throw invalidLogin();
    return login;
}

std::string validName(const nlohmann::json& body, const char* key) {
    std::string name = InputRules::trim(text(body, key));
    // Counted after trimming, as InputRules::length measures it: "  Al  " becomes "Al", of length
    // 2, and passes.
    size_t length = InputRules::length(name);
    if (length < 2) throw FunctionError(400, "invalid_name", "Nom trop court (2 caractères minimum).");
    if (length > 60) throw FunctionError(400, "invalid_name", "Nom trop long (60 caractères maximum).");
    return name;
}

std::string validPin(const std::string& pin) {
    if (!InputRules::isDigits(pin, 4)) throw invalidPin();
    return pin;
}

} // namespace

// The body check comes first, so every handler may treat request.body as an object; names are
// compared exactly.
nlohmann::json FunctionHandlers::call(const Request& request) {
    if (!request.body.is_object()) throw FunctionError(400, "invalid_request", "Requête invalide.");
    const std::string& name = request.name;
    if (name == "login-by-code") return loginByCode(request);
    if (name == "pin-reset-start") return pinResetStart(request);
    if (name == "pin-reset-confirm") return pinResetConfirm(request);
    if (name == "check-login") return checkLogin(request);
    if (name == "device-staff") return deviceStaff(request);
    if (name == "device-unlink") return deviceUnlink(request);
    if (name == "phone-otp-start") return phoneOtpStart(request);
    if (name == "recovery-phone-set") return recoveryPhoneSet(request);
    if (name == "workspace-status") return workspaceStatus(request);
    if (name == "signup-start") return signupStart(request);
    throw FunctionError(404, "not_found", "Fonction inconnue.");
}

Caller FunctionHandlers::requireSession(const Request& request) {
    // Authentication and the last_seen_at update share this one lease, which is released when the
    // Caller is returned.
    auto db = pool_.acquire();
    auto auth = SessionAuthority::authenticate(*db, request.bearer);
    // A revoked device gets its own code, distinct from any other non-live status, and all of
    // those answer unauthorized.
    if (auth.status == SessionAuthority::Status::DeviceRevoked)
        throw FunctionError(401, "device_unlinked", "Cet appareil a été retiré du maquis.");
    if (auth.status != SessionAuthority::Status::Live)
        throw FunctionError(401, "unauthorized", "Session expirée : reconnecte-toi.");
    // At most once a minute: a write on every call would cost a flush of the log each time.
    db->exec("UPDATE devices SET last_seen_at = now() WHERE id = $1 AND last_seen_at < now() - interval '1 "
             "minute'",
             {auth.caller.deviceId});
    return auth.caller;
}

nlohmann::json FunctionHandlers::signInAnswer(PgConnection& db, const std::string& workspaceId,
                                              const std::string& staffId, const std::string& login,
                                              const Request& request) {
    auto enrolment = SessionAuthority::enrol(db, workspaceId, staffId, request.device);
    // A successful sign-in clears the identifier's failures.
    db.exec("DELETE FROM login_attempts WHERE login = $1", {login});
    auto status = WorkspaceStatus::read(db, workspaceId, request.device.platform);
    return {{"refreshToken", enrolment.refreshToken},
            {"deviceToken", enrolment.deviceToken},
            {"workspace", status},
            {"staff", {{"id", staffId}, {"login", login}}}};
}

nlohmann::json FunctionHandlers::loginByCode(const Request& request) {
    // One answer for every kind of failure, so the identifier's existence does not leak.
    std::string login = InputRules::normalizeLogin(text(request.body, "login"));
    std::string pin = text(request.body, "pin");
    if (!InputRules::isValidLogin(login) || !InputRules::isDigits(pin, 4)) throw badCredentials();

    // One connection for the whole call: nested leases could exhaust the pool.
    auto db = pool_.acquire();
    // The attempt is counted before the PIN is checked, in one statement, so parallel guesses
    // cannot pass the limit; a locked identifier updates nothing and returns no row.
    auto attempt =
        db->exec("INSERT INTO login_attempts AS a (login, failures, last_failure_at) VALUES ($1, 1, now()) "
                 "ON CONFLICT (login) DO UPDATE SET failures = CASE WHEN a.last_failure_at IS NULL OR "
                 "a.last_failure_at < now() - make_interval(mins => $2) THEN 1 ELSE a.failures + 1 END, "
                 "last_failure_at = now(), locked_until = NULL "
                 "WHERE a.locked_until IS NULL OR a.locked_until <= now() RETURNING failures",
                 {login, std::to_string(LockMinutes)});
    // No row means the ON CONFLICT update was skipped because locked_until is still in the future.
    if (attempt.empty()) throw FunctionError(429, "locked", "Trop d'essais : réessaie dans 15 minutes.");
    // failures already includes this attempt: the first try in a fresh window returns 1.
    const long long failures = attempt.integer(0, 0);

    auto staff = db->exec("SELECT id, workspace_id, pin_hash, pin_salt, login FROM staff "
                          "WHERE lower(login) = $1 AND is_active AND NOT deleted",
                          {login});
    // Unknown identifiers cost the same hash as known ones.
    const std::string salt = staff.empty() ? std::string("sovaliko-absent-salt") : staff.text(0, 3);
    // 64 zeros have the length of a hex SHA-256 digest, so the comparison scans the full length
    // for absent identifiers too.
    const std::string expected = staff.empty() ? std::string(64, '0') : staff.text(0, 2);
    // The !staff.empty() test comes after the comparison, so an absent row is refused even if a
    // digest were all zeros, and the hash is still computed.
    const bool match = Crypto::constantTimeEquals(Crypto::hashPin(pin, salt), expected) && !staff.empty();
    if (!match) {
        // Worked case: the fifth wrong PIN within 15 minutes returns failures 5, sets locked_until
        // 15 minutes ahead and answers 429. Once that time passes, the last failure is over 15
        // minutes old and the count restarts at 1.
        if (failures >= LockFailures) {
            db->exec(
                "UPDATE login_attempts SET locked_until = now() + make_interval(mins => $2) WHERE login = $1",
                {login, std::to_string(LockMinutes)});
            throw FunctionError(429, "locked", "Trop d'essais : réessaie dans 15 minutes.");
        }
        throw badCredentials();
    }
    // Columns: 1 is workspace_id, 0 is id and 4 is the stored login.
    return signInAnswer(*db, staff.text(0, 1), staff.text(0, 0), staff.text(0, 4), request);
}

nlohmann::json FunctionHandlers::pinResetStart(const Request& request) {
    // Unlike login-by-code, this reveals whether an identifier exists: unknown ones get 404.
    std::string login = requiredLogin(request.body);
    std::string phone, name;
    {
        auto db = pool_.acquire();
        auto row = db->exec(
            "SELECT st.name, w.recovery_phone FROM staff st JOIN workspaces w ON w.id = st.workspace_id "
            "WHERE lower(st.login) = $1 AND st.is_active AND NOT st.deleted",
            {login});
        if (row.empty()) throw FunctionError(404, "unknown_login", "Identifiant inconnu.");
        if (row.isNull(0, 1))
            throw FunctionError(409, "no_recovery_phone",
                                "Aucun numéro de secours : demande au gérant de changer ton PIN.");
        name = row.text(0, 0);
        phone = row.text(0, 1);
    }
    // The code is keyed by purpose and identifier and goes to the workspace's recovery phone.
    codes_.issue("pin_reset", login, phone);
    return {{"maskedPhone", InputRules::maskPhone(phone)},
            {"managerName", name},
            {"validMinutes", OneTimeCodes::ValidMinutes}};
}

nlohmann::json FunctionHandlers::pinResetConfirm(const Request& request) {
    std::string login = requiredLogin(request.body);
    std::string otp = text(request.body, "otp");
    std::string newPin = validPin(text(request.body, "newPin"));
    if (!InputRules::isDigits(otp, 6)) throw invalidOtp();
    // No return value is used: the update below runs whenever verify returns.
    codes_.verify("pin_reset", login, otp);

    auto db = pool_.acquire();
    // Each reset draws a fresh salt, stored with the new hash in the same statement.
    const std::string salt = Crypto::newPinSalt();
    auto row =
        db->exec("UPDATE staff SET pin_hash = $2, pin_salt = $3 "
                 "WHERE lower(login) = $1 AND is_active AND NOT deleted RETURNING id, workspace_id, login",
                 {login, Crypto::hashPin(newPin, salt), salt});
    // A staff row deactivated or deleted between start and confirm matches nothing and gets 404
    // here.
    if (row.empty()) throw FunctionError(404, "unknown_login", "Identifiant inconnu.");
    return signInAnswer(*db, row.text(0, 1), row.text(0, 0), row.text(0, 2), request);
}

nlohmann::json FunctionHandlers::checkLogin(const Request& request) {
    std::string login = requiredLogin(request.body);
    auto db = pool_.acquire();
    // No is_active or deleted filter, so the identifiers of removed staff stay unavailable.
    auto row = db->exec("SELECT 1 FROM staff WHERE lower(login) = $1", {login});
    return {{"available", row.empty()}};
}

nlohmann::json FunctionHandlers::deviceStaff(const Request& request) {
    auto db = pool_.acquire();
    // This call carries no bearer: the device token in the body is the only credential, and a
    // missing or revoked device gets device_unlinked.
    auto device = SessionAuthority::findDevice(*db, text(request.body, "deviceToken"));
    if (!device || device->revoked)
        throw FunctionError(401, "device_unlinked", "Cet appareil a été retiré du maquis.");
    // Same once-a-minute last_seen_at rule as requireSession.
    db->exec("UPDATE devices SET last_seen_at = now() WHERE id = $1 AND last_seen_at < now() - interval '1 "
             "minute'",
             {device->id});
    auto rows = db->exec("SELECT id, workspace_id, name, role, is_active, deleted, login FROM staff "
                         "WHERE workspace_id = $1 ORDER BY role = 'manager' DESC, name, id",
                         {device->workspaceId});
    nlohmann::json staff = nlohmann::json::array();
    for (int i = 0; i < rows.rows(); ++i) {
        // login is nullable and is sent as JSON null when absent.
        auto login = rows.optionalText(i, 6);
        staff.push_back({{"id", rows.text(i, 0)},
                         {"workspace_id", rows.text(i, 1)},
                         {"name", rows.text(i, 2)},
                         {"role", rows.text(i, 3)},
                         {"is_active", rows.boolean(i, 4)},
                         {"deleted", rows.boolean(i, 5)},
                         {"login", login ? nlohmann::json(*login) : nlohmann::json(nullptr)}});
    }
    return {{"staff", staff}};
}

nlohmann::json FunctionHandlers::deviceUnlink(const Request& request) {
    auto db = pool_.acquire();
    std::string token = text(request.body, "deviceToken");
    // Only an empty token is refused; an unknown one gets the same empty object as a successful
    // unlink.
    if (token.empty()) throw FunctionError(400, "invalid_request", "Requête invalide.");
    if (auto device = SessionAuthority::findDevice(*db, token)) {
        PgTransaction tx(*db);
        SessionAuthority::revokeDevice(*db, device->id);
        tx.commit();
    }
    return nlohmann::json::object();
}

nlohmann::json FunctionHandlers::phoneOtpStart(const Request& request) {
    auto phone = InputRules::normalizePhone(InputRules::trim(text(request.body, "phone")));
    if (!phone) throw invalidPhone();
    // The normalized number serves as both the code's key and its destination; required is always
    // true.
    codes_.issue("phone", *phone, *phone);
    return {{"required", true}, {"maskedPhone", InputRules::maskPhone(*phone)}};
}

nlohmann::json FunctionHandlers::recoveryPhoneSet(const Request& request) {
    Caller caller = requireSession(request);
    // Managers only; the session check runs first, so an expired session gets 401 before a
    // non-manager gets 403.
    if (!caller.isManager()) throw FunctionError(403, "forbidden", "Réservé au gérant.");
    std::string typed = InputRules::trim(text(request.body, "phone"));
    std::optional<std::string> phone;
    // An empty phone skips the code check, the update is given an empty optional, and the answer
    // holds null.
    if (!typed.empty()) {
        phone = InputRules::normalizePhone(typed);
        if (!phone) throw invalidPhone();
        std::string otp = text(request.body, "otp");
        if (otp.empty()) throw FunctionError(400, "otp_required", "Un code de vérification est nécessaire.");
        if (!InputRules::isDigits(otp, 6)) throw invalidOtp();
        // Checked under the same "phone" purpose and normalized number that phone-otp-start issues
        // with.
        codes_.verify("phone", *phone, otp);
    }
    auto db = pool_.acquire();
    db->exec("UPDATE workspaces SET recovery_phone = $2 WHERE id = $1", {caller.workspaceId, phone});
    return {{"recoveryPhone", phone ? nlohmann::json("+" + *phone) : nlohmann::json(nullptr)}};
}

nlohmann::json FunctionHandlers::workspaceStatus(const Request& request) {
    Caller caller = requireSession(request);
    auto db = pool_.acquire();
    return WorkspaceStatus::read(*db, caller.workspaceId, request.device.platform);
}

nlohmann::json FunctionHandlers::signupStart(const Request& request) {
    // Every format check runs before the database, and the taken-identifier check runs before the
    // code check.
    std::string login = requiredLogin(request.body);
    std::string maquisName = validName(request.body, "maquisName");
    std::string managerName = validName(request.body, "managerName");
    std::string pin = validPin(text(request.body, "pin"));
    std::string typedPhone = InputRules::trim(text(request.body, "phone"));
    std::optional<std::string> phone;
    if (!typedPhone.empty()) {
        phone = InputRules::normalizePhone(typedPhone);
        if (!phone) throw invalidPhone();
    }
    {
        auto db = pool_.acquire();
        // An early refusal only; a concurrent sign-up with the same identifier is caught by the
        // 23505 handler below.
        if (!db->exec("SELECT 1 FROM staff WHERE lower(login) = $1", {login}).empty()) throw loginTaken();
    }
    if (phone) {
        std::string otp = text(request.body, "otp");
        if (otp.empty()) throw FunctionError(400, "otp_required", "Un code de vérification est nécessaire.");
        if (!InputRules::isDigits(otp, 6)) throw invalidOtp();
        codes_.verify("phone", *phone, otp);
    }

    auto db = pool_.acquire();
    try {
        PgTransaction tx(*db);
        std::string workspaceId;
        // Codes are short; a clash is rare and simply draws again.
        for (int attempt = 0; workspaceId.empty(); ++attempt) {
            // Six symbols from a 31-symbol alphabet in which I, L, O, 0 and 1 do not appear.
            const std::string code = Crypto::randomFrom("ABCDEFGHJKMNPQRSTUVWXYZ23456789", 6);
            auto row = db->exec("INSERT INTO workspaces (name, code, recovery_phone) VALUES ($1, $2, $3) "
                                "ON CONFLICT (code) DO NOTHING RETURNING id",
                                {maquisName, code, phone});
            if (!row.empty()) workspaceId = row.text(0, 0);
            // After 22 clashing draws the runtime_error leaves the handler; it is not a PgError,
            // so the catch below lets it pass.
            if (attempt > 20) throw std::runtime_error("no free workspace code");
        }
        const std::string salt = Crypto::newPinSalt();
        db->exec("INSERT INTO staff (workspace_id, name, role, pin_hash, pin_salt, login) "
                 "VALUES ($1, $2, 'manager', $3, $4, $5)",
                 {workspaceId, managerName, Crypto::hashPin(pin, salt), salt, login});
        tx.commit();
    } catch (const PgError& e) {
        // SQLSTATE 23505 is a unique violation; since code clashes never raise, it is reported as
        // a taken identifier.
        if (e.sqlState() == "23505") throw loginTaken();
        throw;
    }
    return {{"ok", true}};
}

} // namespace sovaliko::cloud
