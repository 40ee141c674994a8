// Sessions: the publishable key, refresh-token rotation and reuse, logout, device revocation.
#include "CloudService.h"

#include <gtest/gtest.h>

using namespace sovaliko::cloud::test;

namespace {

// The empty bearer makes headers() send the API key as the Authorization token.
Reply refresh(Api& api, const std::string& token) {
    return api.post("/auth/v1/token?grant_type=refresh_token", json{{"refresh_token", token}}.dump(), {});
}

} // namespace

TEST(Auth, EveryAreaRefusesAMissingOrWrongApiKey) {
    Api api;
    // Each area (functions, REST and auth) is tried with no apikey header and with a wrong key.
    for (const std::string path : {"/functions/v1/check-login", "/rest/v1/orders", "/auth/v1/logout"}) {
        for (const std::string key : {"", "sovaliko-dev-key-wrong"}) {
            httplib::Headers headers{{"Authorization", "Bearer x"}};
            // The empty case sends no apikey header at all rather than an empty one.
            if (!key.empty()) headers.emplace("apikey", key);
            auto reply = api.raw("POST", path, "{\"login\":\"abc\"}", headers);
            EXPECT_EQ(reply.status, 401) << path;
            EXPECT_EQ(reply.body["code"], "invalid_api_key") << path;
        }
    }
}

TEST(Auth, RefreshTokensRotateAndAReusedOneEndsTheSession) {
    Api api;
    SignedIn s = newWorkspace(api);
    // The first refresh must rotate the refresh token and answer with the bearer shape, a
    // 3600-second (one hour) lifetime and the signed-in staff id.
    auto second = refresh(api, s.refreshToken);
    ASSERT_EQ(second.status, 200) << second.raw;
    EXPECT_EQ(second.body["token_type"], "bearer");
    EXPECT_EQ(second.body["expires_in"], 3600);
    EXPECT_EQ(second.body["user"]["id"], s.staffId);
    EXPECT_NE(second.body["refresh_token"], s.refreshToken);
    EXPECT_GE(second.body["access_token"].get<std::string>().size(), 43u);
    const std::string latestAccess = second.body["access_token"];
    const std::string latestRefresh = second.body["refresh_token"];
    // The access token of before the refresh still works until it expires.
    EXPECT_EQ(api.call("workspace-status", json::object(), s.accessToken).status, 200);

    // Presenting the spent token again means it leaked: the whole session ends.
    auto reuse = refresh(api, s.refreshToken);
    // Reuse is refused with 400 invalid_grant. After that, both the newest refresh token and the
    // newest access token must also fail.
    EXPECT_EQ(reuse.status, 400);
    EXPECT_EQ(reuse.body["code"], "invalid_grant");
    EXPECT_EQ(refresh(api, latestRefresh).body["code"], "invalid_grant");
    auto status = api.call("workspace-status", json::object(), latestAccess);
    EXPECT_EQ(status.status, 401);
    EXPECT_EQ(status.body["code"], "unauthorized");

    // Only hashes are stored.
    EXPECT_EQ(CloudService::instance().sql("SELECT count(*) FROM refresh_tokens WHERE token_hash = '" +
                                           latestRefresh + "'"),
              "0");
}

TEST(Auth, TokenEndpointRefusals) {
    Api api;
    // Three refusals are checked: a token that was never issued, a grant type other than
    // refresh_token, and a refresh_token sent as a number instead of a string.
    EXPECT_EQ(refresh(api, "not-a-token").body["code"], "invalid_grant");
    EXPECT_EQ(api.post("/auth/v1/token?grant_type=password", "{}", {}).body["code"],
              "unsupported_grant_type");
    EXPECT_EQ(api.post("/auth/v1/token?grant_type=refresh_token", "{\"refresh_token\":12}", {}).status, 400);
}

TEST(Auth, LogoutEndsTheSession) {
    Api api;
    SignedIn s = newWorkspace(api);
    // Logout answers 204, after which both tokens of that session must be refused.
    EXPECT_EQ(api.post("/auth/v1/logout", "", s.accessToken).status, 204);
    EXPECT_EQ(api.call("workspace-status", json::object(), s.accessToken).status, 401);
    EXPECT_EQ(refresh(api, s.refreshToken).body["code"], "invalid_grant");
    // With no bearer, Api sends the API key as Authorization, which is not a session, so logout
    // answers 401.
    EXPECT_EQ(api.post("/auth/v1/logout", "", {}).status, 401);
}

TEST(Auth, RevokedDeviceAnswersDeviceUnlinkedEverywhere) {
    Api api;
    SignedIn s = newWorkspace(api);
    // A second sign-in with the same login gives a second, separate enrolment.
    SignedIn other = signIn(api, s.login, s.pin);
    std::string devices = CloudService::instance().admin("devices --workspace " + s.workspaceId);
    // The oldest device of the workspace is the one from the first sign-in.
    std::string deviceId =
        CloudService::instance().sql("SELECT d.id FROM devices d WHERE d.workspace_id = '" + s.workspaceId +
                                     "' ORDER BY d.created_at LIMIT 1");
    // The admin listing must show that device before it is revoked.
    ASSERT_NE(devices.find(deviceId), std::string::npos);
    CloudService::instance().admin("revoke-device " + deviceId);

    // After revocation, the access token, REST reads and the device token all answer
    // device_unlinked, and the refresh token gets invalid_grant.
    auto status = api.call("workspace-status", json::object(), s.accessToken);
    EXPECT_EQ(status.status, 401);
    EXPECT_EQ(status.body["code"], "device_unlinked");
    EXPECT_EQ(api.get("/rest/v1/orders?select=*", s.accessToken).body["code"], "device_unlinked");
    EXPECT_EQ(api.call("device-staff", {{"deviceToken", s.deviceToken}}).body["code"], "device_unlinked");
    EXPECT_EQ(refresh(api, s.refreshToken).body["code"], "invalid_grant");
    // The other enrolment of the same person is untouched.
    EXPECT_EQ(api.call("workspace-status", json::object(), other.accessToken).status, 200);

    // Unlinking from the device itself does the same, and is idempotent.
    EXPECT_EQ(api.call("device-unlink", {{"deviceToken", other.deviceToken}}).status, 200);
    // A second unlink with the same device token still answers 200.
    EXPECT_EQ(api.call("device-unlink", {{"deviceToken", other.deviceToken}}).status, 200);
    EXPECT_EQ(api.call("workspace-status", json::object(), other.accessToken).body["code"],
              "device_unlinked");
}
