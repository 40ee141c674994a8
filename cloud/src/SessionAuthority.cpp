/*
 * Manages device enrolment and the session tokens built on it. enrol creates a device, a session
 * and a first refresh token; refresh spends a refresh token for an access token and a successor;
 * authenticate maps an access token back to a Caller. Tokens come from Crypto::newToken and only
 * their SHA-256 hex digests reach the database, so every lookup hashes the presented token first.
 * Revocation stamps revoked_at on devices and sessions, which authenticate and refresh both check.
 */
#include "SessionAuthority.h"

#include "Crypto.h"
#include "PgTransaction.h"

namespace sovaliko::cloud {

namespace {
// Header values kept on the enrolment: printable ASCII only, so a cut never splits a character.
std::string headerValue(const std::string& value) {
    // Non-printable bytes are dropped, not replaced, and at most 40 characters are kept: "iOS\t17"
    // gives "iOS17".
    std::string out;
    for (char c : value)
        if (c >= 0x20 && c < 0x7F && out.size() < 40) out += c;
    return out;
}
} // namespace

SessionAuthority::Enrolment SessionAuthority::enrol(PgConnection& db, const std::string& workspaceId,
                                                    const std::string& staffId, const DeviceInfo& device) {
    Enrolment enrolment;
    // The plain tokens go back to the caller only; the statement below receives their digests.
    enrolment.deviceToken = Crypto::newToken();
    enrolment.refreshToken = Crypto::newToken();
    // Device, session and first refresh token in one statement: one round trip, atomic by itself.
    auto row = db.exec(
        "WITH d AS (INSERT INTO devices (workspace_id, staff_id, token_hash, platform, build, version) "
        "VALUES ($1, $2, $3, $4, $5, $6) RETURNING id), "
        "s AS (INSERT INTO sessions (workspace_id, staff_id, device_id) SELECT $1, $2, d.id FROM d "
        "RETURNING id), "
        "r AS (INSERT INTO refresh_tokens (token_hash, session_id) SELECT $7, s.id FROM s RETURNING 1) "
        "SELECT d.id FROM d, r",
        {workspaceId, staffId, Crypto::sha256Hex(enrolment.deviceToken), headerValue(device.platform),
         headerValue(device.build), headerValue(device.version), Crypto::sha256Hex(enrolment.refreshToken)});
    enrolment.deviceId = row.text(0, 0);
    return enrolment;
}

SessionAuthority::Authentication SessionAuthority::authenticate(PgConnection& db,
                                                                const std::string& accessToken) {
    Authentication auth;
    // An empty token answers Status::None without a query.
    if (accessToken.empty()) return auth;
    auto row =
        db.exec("SELECT s.id, s.staff_id, s.workspace_id, s.device_id, st.role, d.revoked_at IS NOT NULL, "
                "s.revoked_at IS NULL AND st.is_active AND NOT st.deleted "
                "FROM access_tokens a JOIN sessions s ON s.id = a.session_id "
                "JOIN devices d ON d.id = s.device_id JOIN staff st ON st.id = s.staff_id "
                "WHERE a.token_hash = $1 AND a.expires_at > now()",
                {Crypto::sha256Hex(accessToken)});
    if (row.empty()) return auth;
    // Device revocation is checked before session liveness, so a revoked device reports
    // DeviceRevoked even if its session has also ended. An expired or unknown token, a revoked
    // session, or an inactive or deleted staff member all give Status::None.
    if (row.boolean(0, 5)) {
        auth.status = Status::DeviceRevoked;
        return auth;
    }
    if (!row.boolean(0, 6)) return auth;
    auth.status = Status::Live;
    // Positional: session id, staff id, workspace id, device id and role, which must match the
    // member order of Caller.
    auth.caller = Caller{row.text(0, 0), row.text(0, 1), row.text(0, 2), row.text(0, 3), row.text(0, 4)};
    return auth;
}

std::optional<nlohmann::json> SessionAuthority::refresh(PgConnection& db, const std::string& refreshToken) {
    if (refreshToken.empty()) return std::nullopt;
    const std::string hash = Crypto::sha256Hex(refreshToken);
    // The new tokens are drawn before the statement and simply discarded when it refuses.
    const std::string access = Crypto::newToken();
    const std::string next = Crypto::newToken();
    // One statement: spending is a conditional update, so two concurrent uses cannot both succeed,
    // and the new tokens exist only if the session, its device and its staff member are still live.
    auto row = db.exec(
        "WITH spent AS (UPDATE refresh_tokens SET spent_at = now() WHERE token_hash = $1 AND spent_at IS "
        "NULL "
        "RETURNING session_id), "
        "live AS (SELECT s.id, s.staff_id FROM sessions s JOIN spent ON spent.session_id = s.id "
        "JOIN devices d ON d.id = s.device_id JOIN staff st ON st.id = s.staff_id "
        "WHERE s.revoked_at IS NULL AND d.revoked_at IS NULL AND st.is_active AND NOT st.deleted), "
        "r AS (INSERT INTO refresh_tokens (token_hash, session_id) SELECT $2, id FROM live RETURNING 1), "
        "a AS (INSERT INTO access_tokens (token_hash, session_id, expires_at) "
        "SELECT $3, id, now() + make_interval(secs => $4) FROM live RETURNING expires_at), "
        // Expired access tokens of this session are no longer of any use.
        "x AS (DELETE FROM access_tokens WHERE session_id IN (SELECT id FROM live) AND expires_at < now()) "
        "SELECT (SELECT session_id FROM spent), (SELECT staff_id FROM live), "
        "(SELECT floor(extract(epoch FROM expires_at))::bigint FROM a), (SELECT count(*) FROM r)",
        {hash, Crypto::sha256Hex(next), Crypto::sha256Hex(access), std::to_string(AccessTokenSeconds)});
    // A null session id means no unspent token with this hash existed.
    if (row.isNull(0, 0)) {
        // Unknown, or spent already: a spent token presented again means it leaked, so the whole
        // session ends.
        auto known = db.exec("SELECT session_id FROM refresh_tokens WHERE token_hash = $1", {hash});
        // revokeSession runs inside a PgTransaction that is committed after both of its
        // statements.
        if (!known.empty()) {
            PgTransaction tx(db);
            revokeSession(db, known.text(0, 0));
            tx.commit();
        }
        return std::nullopt;
    }
    // The token was spent but its session, device or staff member is no longer live, so nothing
    // was issued; presenting it again takes the spent-token path above.
    if (row.isNull(0, 1)) return std::nullopt;
    // expires_at is the epoch second at which the new access token expires; expires_in is
    // AccessTokenSeconds (3600).
    return nlohmann::json{
        {"access_token", access},          {"token_type", "bearer"}, {"expires_in", AccessTokenSeconds},
        {"expires_at", row.integer(0, 2)}, {"refresh_token", next},  {"user", {{"id", row.text(0, 1)}}}};
}

void SessionAuthority::revokeSession(PgConnection& db, const std::string& sessionId) {
    // The IS NULL guard keeps the first revocation time. Deleting the access tokens makes
    // authenticate stop finding them at once, and refresh refuses the session through its
    // revoked_at check.
    db.exec("UPDATE sessions SET revoked_at = now() WHERE id = $1 AND revoked_at IS NULL", {sessionId});
    db.exec("DELETE FROM access_tokens WHERE session_id = $1", {sessionId});
}

bool SessionAuthority::revokeDevice(PgConnection& db, const std::string& deviceId) {
    auto device =
        db.exec("UPDATE devices SET revoked_at = now() WHERE id = $1 AND revoked_at IS NULL RETURNING id",
                {deviceId});
    // Runs even when the device was already revoked, so no live session remains on it; the return
    // value reflects only the device update.
    db.exec("UPDATE sessions SET revoked_at = now() WHERE device_id = $1 AND revoked_at IS NULL", {deviceId});
    return !device.empty();
}

std::optional<SessionAuthority::Device> SessionAuthority::findDevice(PgConnection& db,
                                                                     const std::string& deviceToken) {
    if (deviceToken.empty()) return std::nullopt;
    // Revoked devices are still returned, with revoked set, so callers can tell them apart from
    // unknown tokens.
    auto row = db.exec("SELECT id, workspace_id, revoked_at IS NOT NULL FROM devices WHERE token_hash = $1",
                       {Crypto::sha256Hex(deviceToken)});
    if (row.empty()) return std::nullopt;
    return Device{row.text(0, 0), row.text(0, 1), row.boolean(0, 2)};
}

} // namespace sovaliko::cloud
