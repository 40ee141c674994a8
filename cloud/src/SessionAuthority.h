#pragma once

#include "Caller.h"
#include "PgConnection.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace sovaliko::cloud {

// Device enrolments, sessions and their tokens. Only SHA-256 digests of tokens are stored.
class SessionAuthority {
public:
    static constexpr int AccessTokenSeconds = 3600;

    struct Enrolment {
        std::string deviceToken;
        std::string refreshToken;
        std::string deviceId;
    };

    struct DeviceInfo {
        std::string platform;
        std::string build;
        std::string version;
    };

    enum class Status { None, Live, DeviceRevoked };
    struct Authentication {
        Status status = Status::None;
        Caller caller;
    };

    // A new device enrolment and a session on it for this staff member (inside the caller's transaction).
    static Enrolment enrol(PgConnection& db, const std::string& workspaceId, const std::string& staffId,
                           const DeviceInfo& device);
    // Who holds this access token, if it is live.
    static Authentication authenticate(PgConnection& db, const std::string& accessToken);
    // Rotates a refresh token; the answer is the token endpoint's JSON, or none for any refusal
    // (the endpoint then answers invalid_grant).
    static std::optional<nlohmann::json> refresh(PgConnection& db, const std::string& refreshToken);
    static void revokeSession(PgConnection& db, const std::string& sessionId);
    // Revokes an enrolment and every session on it; false when no live enrolment matched.
    static bool revokeDevice(PgConnection& db, const std::string& deviceId);
    // The enrolment a device token names: id, workspace and whether it was revoked.
    struct Device {
        std::string id;
        std::string workspaceId;
        bool revoked = false;
    };
    static std::optional<Device> findDevice(PgConnection& db, const std::string& deviceToken);
};

} // namespace sovaliko::cloud
