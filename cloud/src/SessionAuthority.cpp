#include "SessionAuthority.h"

#include "Crypto.h"
#include "PgTransaction.h"

namespace sovaliko::cloud {

SessionAuthority::Enrolment SessionAuthority::enrol(PgConnection& db, const std::string& workspaceId,
                                                    const std::string& staffId, const DeviceInfo& device) {
    Enrolment enrolment;
    enrolment.deviceToken = Crypto::newToken();
    enrolment.refreshToken = Crypto::newToken();
    auto deviceRow =
        db.exec("INSERT INTO devices (workspace_id, staff_id, token_hash, platform, build, version) "
                "VALUES ($1, $2, $3, $4, $5, $6) RETURNING id",
                {workspaceId, staffId, Crypto::sha256Hex(enrolment.deviceToken),
                 device.platform.substr(0, 40), device.build.substr(0, 40), device.version.substr(0, 40)});
    enrolment.deviceId = deviceRow.text(0, 0);
    auto session =
        db.exec("INSERT INTO sessions (workspace_id, staff_id, device_id) VALUES ($1, $2, $3) RETURNING id",
                {workspaceId, staffId, enrolment.deviceId});
    db.exec("INSERT INTO refresh_tokens (token_hash, session_id) VALUES ($1, $2)",
            {Crypto::sha256Hex(enrolment.refreshToken), session.text(0, 0)});
    return enrolment;
}

SessionAuthority::Authentication SessionAuthority::authenticate(PgConnection& db,
                                                                const std::string& accessToken) {
    Authentication auth;
    if (accessToken.empty()) return auth;
    auto row =
        db.exec("SELECT s.id, s.staff_id, s.workspace_id, s.device_id, st.role, d.revoked_at IS NOT NULL, "
                "s.revoked_at IS NULL AND st.is_active AND NOT st.deleted "
                "FROM access_tokens a JOIN sessions s ON s.id = a.session_id "
                "JOIN devices d ON d.id = s.device_id JOIN staff st ON st.id = s.staff_id "
                "WHERE a.token_hash = $1 AND a.expires_at > now()",
                {Crypto::sha256Hex(accessToken)});
    if (row.empty()) return auth;
    if (row.boolean(0, 5)) {
        auth.status = Status::DeviceRevoked;
        return auth;
    }
    if (!row.boolean(0, 6)) return auth;
    auth.status = Status::Live;
    auth.caller = Caller{row.text(0, 0), row.text(0, 1), row.text(0, 2), row.text(0, 3), row.text(0, 4)};
    return auth;
}

std::optional<nlohmann::json> SessionAuthority::refresh(PgConnection& db, const std::string& refreshToken) {
    if (refreshToken.empty()) return std::nullopt;
    const std::string hash = Crypto::sha256Hex(refreshToken);
    PgTransaction tx(db);
    // Spending is one conditional update, so two concurrent uses cannot both succeed.
    auto spent =
        db.exec("UPDATE refresh_tokens SET spent_at = now() WHERE token_hash = $1 AND spent_at IS NULL "
                "RETURNING session_id",
                {hash});
    if (spent.empty()) {
        // A spent token presented again means it leaked: end the whole session.
        auto known = db.exec("SELECT session_id FROM refresh_tokens WHERE token_hash = $1", {hash});
        if (!known.empty()) revokeSession(db, known.text(0, 0));
        tx.commit();
        return std::nullopt;
    }
    const std::string sessionId = spent.text(0, 0);
    auto session = db.exec("SELECT s.staff_id FROM sessions s JOIN devices d ON d.id = s.device_id "
                           "JOIN staff st ON st.id = s.staff_id "
                           "WHERE s.id = $1 AND s.revoked_at IS NULL AND d.revoked_at IS NULL "
                           "AND st.is_active AND NOT st.deleted",
                           {sessionId});
    if (session.empty()) {
        tx.commit();
        return std::nullopt;
    }
    const std::string access = Crypto::newToken();
    const std::string next = Crypto::newToken();
    db.exec("INSERT INTO refresh_tokens (token_hash, session_id) VALUES ($1, $2)",
            {Crypto::sha256Hex(next), sessionId});
    auto expiry = db.exec("INSERT INTO access_tokens (token_hash, session_id, expires_at) "
                          "VALUES ($1, $2, now() + make_interval(secs => $3)) "
                          "RETURNING floor(extract(epoch FROM expires_at))::bigint",
                          {Crypto::sha256Hex(access), sessionId, std::to_string(AccessTokenSeconds)});
    // Expired access tokens of this session are no longer of any use.
    db.exec("DELETE FROM access_tokens WHERE session_id = $1 AND expires_at < now()", {sessionId});
    tx.commit();
    return nlohmann::json{{"access_token", access},
                          {"token_type", "bearer"},
                          {"expires_in", AccessTokenSeconds},
                          {"expires_at", expiry.integer(0, 0)},
                          {"refresh_token", next},
                          {"user", {{"id", session.text(0, 0)}}}};
}

void SessionAuthority::revokeSession(PgConnection& db, const std::string& sessionId) {
    db.exec("UPDATE sessions SET revoked_at = now() WHERE id = $1 AND revoked_at IS NULL", {sessionId});
    db.exec("DELETE FROM access_tokens WHERE session_id = $1", {sessionId});
}

bool SessionAuthority::revokeDevice(PgConnection& db, const std::string& deviceId) {
    auto device =
        db.exec("UPDATE devices SET revoked_at = now() WHERE id = $1 AND revoked_at IS NULL RETURNING id",
                {deviceId});
    db.exec("UPDATE sessions SET revoked_at = now() WHERE device_id = $1 AND revoked_at IS NULL", {deviceId});
    return !device.empty();
}

std::optional<SessionAuthority::Device> SessionAuthority::findDevice(PgConnection& db,
                                                                     const std::string& deviceToken) {
    if (deviceToken.empty()) return std::nullopt;
    auto row = db.exec("SELECT id, workspace_id, revoked_at IS NOT NULL FROM devices WHERE token_hash = $1",
                       {Crypto::sha256Hex(deviceToken)});
    if (row.empty()) return std::nullopt;
    return Device{row.text(0, 0), row.text(0, 1), row.boolean(0, 2)};
}

} // namespace sovaliko::cloud
