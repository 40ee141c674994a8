// Server functions: sign-in and its lock, sign-up, PIN reset by SMS, recovery phone, staff of a device,
// workspace status with announcements and minimum builds.
#include "CloudService.h"

#include <gtest/gtest.h>

#include <set>

using namespace sovaliko::cloud::test;

namespace {

// Builds a 10-digit national number "07" plus eight digits from the process id and a per-call
// counter, so numbers differ between calls in one run and usually between runs sharing the
// database; e.g. pid 1000 and n = 1 give (97000 + 7919) % 100000000 = 104919, padded to
// "0700104919".
std::string freshPhone() {
    static int n = 0;
    char digits[16];
    std::snprintf(digits, sizeof digits, "07%08d",
                  (static_cast<int>(::getpid()) * 97 + ++n * 7919) % 100000000);
    return digits;
}

// Normal form used by lastCode and stored by the service: country prefix without "+", e.g.
// "0700104919" becomes "2250700104919"; the replies add a leading "+".
std::string normalPhone(const std::string& national) {
    return "225" + national;
}

} // namespace

TEST(Functions, SignInAnswersTheContractAndEnrolsAnewEachTime) {
    Api api;
    SignedIn s = newWorkspace(api);
    // The login is padded with spaces, so a 200 shows the service trims the identifier before
    // looking it up.
    auto first = api.call("login-by-code", {{"login", " " + s.login + " "}, {"pin", s.pin}});
    ASSERT_EQ(first.status, 200) << first.raw;
    auto second = api.call("login-by-code", {{"login", s.login}, {"pin", s.pin}});
    for (const auto& key : {"refreshToken", "deviceToken", "workspace", "staff"})
        EXPECT_TRUE(first.body.contains(key));
    // Two sign-ins with the same credentials must yield different device tokens, because each
    // login-by-code enrols a new device.
    EXPECT_NE(first.body["deviceToken"], second.body["deviceToken"]);
    EXPECT_EQ(first.body["staff"]["login"], s.login);
    EXPECT_EQ(first.body["staff"]["id"], s.staffId);
    const auto& ws = first.body["workspace"];
    EXPECT_EQ(ws["workspaceId"], s.workspaceId);
    EXPECT_EQ(ws["workspaceName"], "Maquis " + s.login);
    // A fresh workspace has no recovery phone yet, and serverNow must be a UTC timestamp ending in
    // 'Z'.
    EXPECT_EQ(ws["workspaceCode"].get<std::string>().size(), 6u);
    EXPECT_TRUE(ws["recoveryPhone"].is_null());
    EXPECT_TRUE(ws["announcements"].is_array());
    EXPECT_EQ(ws["serverNow"].get<std::string>().back(), 'Z');
    // The device enrolment records the application headers.
    EXPECT_EQ(CloudService::instance().sql(
                  "SELECT DISTINCT platform || '/' || build FROM devices WHERE workspace_id = '" +
                  s.workspaceId + "'"),
              "windows/462690");
}

TEST(Functions, WrongPinAndUnknownIdentifierLookAlikeAndFiveFailuresLock) {
    Api api;
    SignedIn s = newWorkspace(api);
    // Failure 1 for this login; the unknown-login call next is not counted against it, because it
    // names a different identifier.
    auto wrong = api.call("login-by-code", {{"login", s.login}, {"pin", "0000"}});
    auto unknown = api.call("login-by-code", {{"login", uniqueLogin("personne")}, {"pin", s.pin}});
    EXPECT_EQ(wrong.status, 401);
    // The raw bodies must be byte-identical, so a caller cannot tell an existing login with a
    // wrong PIN from a login that does not exist.
    EXPECT_EQ(wrong.raw, unknown.raw);
    EXPECT_EQ(wrong.body["code"], "bad_credentials");

    // Failures 2 to 4 still answer bad_credentials; the lock only starts on the fifth failed
    // attempt.
    for (int i = 2; i <= 4; ++i)
        EXPECT_EQ(api.call("login-by-code", {{"login", s.login}, {"pin", "0000"}}).body["code"],
                  "bad_credentials");
    auto fifth = api.call("login-by-code", {{"login", s.login}, {"pin", "0000"}});
    EXPECT_EQ(fifth.status, 429);
    EXPECT_EQ(fifth.body["code"], "locked");
    // Locked means locked, even with the right PIN.
    EXPECT_EQ(api.call("login-by-code", {{"login", s.login}, {"pin", s.pin}}).body["code"], "locked");
    // admin fails the test itself on a non-zero exit; unlocking restores sign-in with the correct
    // PIN.
    CloudService::instance().admin("unlock " + s.login);
    EXPECT_EQ(api.call("login-by-code", {{"login", s.login}, {"pin", s.pin}}).status, 200);
}

TEST(Functions, InactiveStaffCannotSignIn) {
    Api api;
    SignedIn s = newWorkspace(api);
    const std::string login = uniqueLogin("caissier");
    // The PIN hash and salt are computed on the client and sent as columns, so login-by-code must
    // accept a hash made by pinHash.
    auto created = api.post("/rest/v1/staff",
                            json{{"workspace_id", s.workspaceId},
                                 {"name", "Koné"},
                                 {"role", "cashier"},
                                 {"pin_hash", pinHash("1357", "sel")},
                                 {"pin_salt", "sel"},
                                 {"is_active", true},
                                 {"login", login}}
                                .dump(),
                            s.accessToken, "return=representation");
    ASSERT_EQ(created.status, 201) << created.raw;
    EXPECT_EQ(api.call("login-by-code", {{"login", login}, {"pin", "1357"}}).status, 200);
    const std::string id = created.body[0]["id"];
    // Deactivating goes through a plain REST PATCH, and afterwards the reply is the same
    // bad_credentials code as a wrong PIN rather than a distinct code.
    ASSERT_EQ(api.patch("/rest/v1/staff?id=eq." + id, "{\"is_active\":false}", s.accessToken).status, 204);
    EXPECT_EQ(api.call("login-by-code", {{"login", login}, {"pin", "1357"}}).body["code"], "bad_credentials");
}

TEST(Functions, SignupValidatesAndRefusesATakenIdentifier) {
    Api api;
    SignedIn s = newWorkspace(api);
    const std::string login = uniqueLogin("nouveau");
    json good{{"login", login}, {"maquisName", "Le Baobab"}, {"managerName", "Awa"}, {"pin", "1234"}};
    // Each case replaces one field of the valid body, so the expected code pins down which check
    // rejects that single field.
    struct Case {
        std::string key;
        json value;
        std::string code;
    };
    // The last case sends the PIN as a JSON number instead of a string, which is a malformed
    // request rather than an invalid PIN; the 61-character manager name is just over the accepted
    // length.
    const std::vector<Case> cases{
        {"login", "ab", "invalid_login"},      {"login", ".awa", "invalid_login"},
        {"maquisName", " B ", "invalid_name"}, {"managerName", std::string(61, 'x'), "invalid_name"},
        {"pin", "12a4", "invalid_pin"},        {"pin", "12345", "invalid_pin"},
        {"phone", "1234", "invalid_phone"},    {"login", s.login, "login_taken"},
        {"pin", 1234, "invalid_request"}};
    for (const auto& c : cases) {
        json body = good;
        body[c.key] = c.value;
        auto reply = api.call("signup-start", body);
        EXPECT_EQ(reply.body["code"], c.code) << c.key << "=" << c.value.dump() << " " << reply.raw;
        EXPECT_TRUE(reply.body["error"].is_string());
    }
    // A taken identifier is a 409 conflict, not only a coded error body.
    EXPECT_EQ(
        api.call("signup-start",
                 {{"login", s.login}, {"maquisName", "Le Baobab"}, {"managerName", "Awa"}, {"pin", "1234"}})
            .status,
        409);
    // check-login still reports the new login as free, and the SQL count confirms that none of the
    // rejected signups above wrote a staff row.
    EXPECT_EQ(api.call("check-login", {{"login", login}}).body["available"], true);
    EXPECT_EQ(api.call("check-login", {{"login", s.login}}).body["available"], false);
    EXPECT_EQ(api.call("check-login", {{"login", "x"}}).body["code"], "invalid_login");
    EXPECT_EQ(CloudService::instance().sql("SELECT count(*) FROM staff WHERE login = '" + login + "'"), "0");

    auto ok = api.call("signup-start", good);
    EXPECT_EQ(ok.status, 200);
    // A successful signup answers only {"ok": true}, with no tokens; signing in is a separate
    // step.
    EXPECT_EQ(ok.body, json({{"ok", true}}));
    // The manager's PIN is stored as the till's hash with a fresh 24-character salt.
    std::string stored = CloudService::instance().sql(
        "SELECT pin_salt || ' ' || pin_hash FROM staff WHERE login = '" + login + "'");
    // The psql row is "salt hash"; splitting at the first space relies on the salt containing no
    // space.
    std::string salt = stored.substr(0, stored.find(' '));
    EXPECT_EQ(salt.size(), 24u);
    EXPECT_EQ(stored.substr(stored.find(' ') + 1), pinHash("1234", salt));
}

TEST(Functions, SignupWithAPhoneNeedsTheTextedCode) {
    Api api;
    const std::string national = freshPhone();
    const std::string login = uniqueLogin("tel");
    json body{{"login", login},
              {"maquisName", "Chez Tanti"},
              {"managerName", "Tanti"},
              {"pin", "4321"},
              {"phone", "+225 " + national}};
    // Giving a phone without an otp field is refused before anything else is created.
    EXPECT_EQ(api.call("signup-start", body).body["code"], "otp_required");
    // The code is requested with the bare national number, while the signup body above uses the
    // "+225 " form; both must resolve to the same phone.
    auto start = api.call("phone-otp-start", {{"phone", national}});
    ASSERT_EQ(start.status, 200) << start.raw;
    EXPECT_EQ(start.body["required"], true);
    // The mask keeps the prefix and the last two digits: national.substr(8) of a 10-digit number,
    // e.g. "0700104919" shows as "+225" followed by eight bullets and "19".
    EXPECT_EQ(start.body["maskedPhone"],
              "+225\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022" + national.substr(8));
    const std::string code = CloudService::instance().lastCode(normalPhone(national));
    ASSERT_EQ(code.size(), 6u);
    // Picks a six-digit code certain to differ from the real one, so the reply must be wrong_otp
    // and not a format error.
    body["otp"] = code == "000000" ? "111111" : "000000";
    EXPECT_EQ(api.call("signup-start", body).body["code"], "wrong_otp");
    // Five digits is a malformed code (invalid_otp), distinct from a well-formed wrong one.
    body["otp"] = "12345";
    EXPECT_EQ(api.call("signup-start", body).body["code"], "invalid_otp");
    body["otp"] = code;
    ASSERT_EQ(api.call("signup-start", body).status, 200);
    SignedIn s = signIn(api, login, "4321");
    // The phone proven during signup becomes the workspace recovery phone, in "+" plus normal
    // form.
    EXPECT_EQ(api.call("workspace-status", json::object(), s.accessToken).body["recoveryPhone"],
              "+" + normalPhone(national));
    // A code works once.
    body["login"] = uniqueLogin("tel");
    EXPECT_EQ(api.call("signup-start", body).body["code"], "otp_expired");
}

TEST(Functions, PinResetBySmsSignsInWithTheNewPin) {
    Api api;
    SignedIn s = newWorkspace(api);
    // Unlike login-by-code, pin-reset-start does distinguish an unknown login from a known one
    // without a phone.
    EXPECT_EQ(api.call("pin-reset-start", {{"login", s.login}}).body["code"], "no_recovery_phone");
    EXPECT_EQ(api.call("pin-reset-start", {{"login", uniqueLogin("inconnu")}}).body["code"], "unknown_login");

    const std::string national = freshPhone();
    ASSERT_EQ(api.call("phone-otp-start", {{"phone", national}}).status, 200);
    // Proves the phone with the texted code before saving it as the manager's recovery phone.
    json set{{"phone", national}, {"otp", CloudService::instance().lastCode(normalPhone(national))}};
    auto saved = api.call("recovery-phone-set", set, s.accessToken);
    ASSERT_EQ(saved.status, 200) << saved.raw;
    EXPECT_EQ(saved.body["recoveryPhone"], "+" + normalPhone(national));

    auto start = api.call("pin-reset-start", {{"login", s.login}});
    ASSERT_EQ(start.status, 200) << start.raw;
    EXPECT_EQ(start.body["validMinutes"], 10);
    EXPECT_EQ(start.body["managerName"], "Gérant gerant");
    EXPECT_EQ(start.body["maskedPhone"].get<std::string>().substr(0, 4), "+225");
    // Read after pin-reset-start, so this is the reset code texted just now, not the earlier
    // recovery-phone code.
    const std::string code = CloudService::instance().lastCode(normalPhone(national));
    const std::string wrong = code == "999999" ? "111111" : "999999";

    json confirm{{"login", s.login}, {"otp", wrong}, {"newPin", "8642"}};
    EXPECT_EQ(api.call("pin-reset-confirm", confirm).body["code"], "wrong_otp");
    // The OTP is still the wrong one here, yet the answer is invalid_pin, so the new PIN format is
    // checked before the code.
    confirm["newPin"] = "86";
    EXPECT_EQ(api.call("pin-reset-confirm", confirm).body["code"], "invalid_pin");
    confirm["newPin"] = "8642";
    confirm["otp"] = code;
    auto done = api.call("pin-reset-confirm", confirm);
    ASSERT_EQ(done.status, 200) << done.raw;
    // A confirmed reset signs the manager in directly, returning a device token for the same staff
    // member.
    EXPECT_TRUE(done.body["deviceToken"].is_string());
    EXPECT_EQ(done.body["staff"]["id"], s.staffId);
    // The old PIN stops working and the new one works through the normal sign-in path.
    EXPECT_EQ(api.call("login-by-code", {{"login", s.login}, {"pin", s.pin}}).body["code"],
              "bad_credentials");
    EXPECT_EQ(api.call("login-by-code", {{"login", s.login}, {"pin", "8642"}}).status, 200);
}

TEST(Functions, ACodeAllowsFiveTriesThenLocks) {
    Api api;
    const std::string national = freshPhone();
    ASSERT_EQ(api.call("phone-otp-start", {{"phone", national}}).status, 200);
    const std::string code = CloudService::instance().lastCode(normalPhone(national));
    // Chosen to differ from the real code, so each of the five attempts below is a genuine wrong
    // guess.
    const std::string wrong = code == "000000" ? "111111" : "000000";
    json body{{"login", uniqueLogin("essais")},
              {"maquisName", "Essais"},
              {"managerName", "Essais"},
              {"pin", "1111"},
              {"phone", national},
              {"otp", wrong}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(api.call("signup-start", body).body["code"], "wrong_otp");
    body["otp"] = code;
    // After five wrong tries even the correct code is refused as locked.
    EXPECT_EQ(api.call("signup-start", body).body["code"], "locked");
    // No stored code_hash contains the six digits as plain text.
    EXPECT_EQ(CloudService::instance().sql("SELECT count(*) FROM one_time_codes WHERE code_hash LIKE '%" +
                                           code + "%'"),
              "0");
}

TEST(Functions, RecoveryPhoneIsForManagersAndCanBeRemoved) {
    Api api;
    SignedIn s = newWorkspace(api);
    const std::string login = uniqueLogin("caissier");
    // The cashier is created without is_active, and the signIn below only succeeds because the row
    // is still allowed to sign in.
    ASSERT_EQ(api.post("/rest/v1/staff",
                       json{{"workspace_id", s.workspaceId},
                            {"name", "Koné"},
                            {"role", "cashier"},
                            {"pin_hash", pinHash("1357", "sel")},
                            {"pin_salt", "sel"},
                            {"login", login}}
                           .dump(),
                       s.accessToken)
                  .status,
              201);
    SignedIn cashier = signIn(api, login, "1357");
    EXPECT_EQ(api.call("recovery-phone-set", {{"phone", ""}}, cashier.accessToken).body["code"], "forbidden");
    // Without a bearer token the call is refused as unauthorized before the phone is looked at.
    EXPECT_EQ(api.call("recovery-phone-set", {{"phone", ""}}).body["code"], "unauthorized");
    EXPECT_EQ(api.call("recovery-phone-set", {{"phone", freshPhone()}}, s.accessToken).body["code"],
              "otp_required");
    // "12" with no otp gets invalid_phone, not otp_required, so the number format is checked
    // first.
    EXPECT_EQ(api.call("recovery-phone-set", {{"phone", "12"}}, s.accessToken).body["code"], "invalid_phone");
    // An empty phone clears the recovery phone without any OTP.
    auto cleared = api.call("recovery-phone-set", {{"phone", ""}}, s.accessToken);
    EXPECT_EQ(cleared.status, 200);
    EXPECT_TRUE(cleared.body["recoveryPhone"].is_null());
}

TEST(Functions, DeviceStaffListsTheWorkspaceWithoutPins) {
    Api api;
    SignedIn a = newWorkspace(api);
    // A second workspace whose staff id must never appear in the first workspace's reply.
    SignedIn b = newWorkspace(api);
    // device-staff authenticates with the device token in the body, not with a bearer token.
    auto reply = api.call("device-staff", {{"deviceToken", a.deviceToken}});
    ASSERT_EQ(reply.status, 200) << reply.raw;
    ASSERT_EQ(reply.body["staff"].size(), 1u);
    const auto& row = reply.body["staff"][0];
    std::set<std::string> keys;
    for (auto it = row.begin(); it != row.end(); ++it)
        keys.insert(it.key());
    // The exact key set shows that pin_hash and pin_salt are left out of each row.
    EXPECT_EQ(keys,
              (std::set<std::string>{"id", "workspace_id", "name", "role", "is_active", "deleted", "login"}));
    EXPECT_EQ(row["id"], a.staffId);
    EXPECT_EQ(row["role"], "manager");
    EXPECT_EQ(reply.raw.find(b.staffId), std::string::npos);
    EXPECT_EQ(api.call("device-staff", {{"deviceToken", "inconnu"}}).body["code"], "device_unlinked");
}

TEST(Functions, StatusCarriesAnnouncementsAndMinimumBuilds) {
    Api api;
    SignedIn s = newWorkspace(api);
    auto& cloud = CloudService::instance();
    // The service and its announcements are shared by every test in the program, so the id
    // includes this test's unique login.
    const std::string id = "promo-" + s.login;
    cloud.admin("announce --id " + id + " --level promo --message 'Bière à 500 F' --link https://exemple.ci");
    cloud.admin("min-build --platform windows --build 462691 --update-url https://sovaliko.app/maj");
    cloud.admin("min-build --platform android --build 12");
    auto status = api.call("workspace-status", json::object(), s.accessToken);
    ASSERT_EQ(status.status, 200);
    EXPECT_EQ(status.body["minBuildWindows"], 462691);
    EXPECT_EQ(status.body["minBuildAndroid"], 12);
    EXPECT_EQ(status.body["updateUrl"], "https://sovaliko.app/maj");
    bool found = false;
    for (const auto& a : status.body["announcements"])
        if (a["id"] == id) {
            found = true;
            EXPECT_EQ(a["message"], "Bière à 500 F");
            EXPECT_EQ(a["level"], "promo");
            EXPECT_EQ(a["link"], "https://exemple.ci");
        }
    EXPECT_TRUE(found);
    // Withdraws the announcement and resets both minimum builds to 0, because these settings are
    // global and would otherwise reach other tests sharing the service.
    cloud.admin("withdraw " + id);
    cloud.admin("min-build --platform windows --build 0");
    cloud.admin("min-build --platform android --build 0");
    status = api.call("workspace-status", json::object(), s.accessToken);
    EXPECT_EQ(status.raw.find(id), std::string::npos);
    EXPECT_EQ(status.body["minBuildWindows"], 0);
    EXPECT_EQ(api.call("workspace-status", json::object()).body["code"], "unauthorized");
    EXPECT_EQ(api.call("no-such-function", json::object()).status, 404);
    // api.raw sends the body unparsed, so the malformed JSON reaches the server and is answered
    // with invalid_request.
    EXPECT_EQ(api.raw("POST", "/functions/v1/check-login", "{oops", api.headers({})).body["code"],
              "invalid_request");
}
