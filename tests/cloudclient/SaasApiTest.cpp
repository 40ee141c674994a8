// The operations of the API: what they send and how they read the answers.

#include "CloudFixture.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace sovaliko;
using namespace sovaliko::cloud;
using namespace sovaliko::testing;

namespace {

// Two announcements are objects. One entry is a number and one a string, so the reader must skip
// entries that are not objects. The second object has no level and no link, to exercise their
// defaults. serverNow carries a +01:00 offset and milliseconds.
const char* kWorkspace =
    R"({"workspaceId":"ws-1","workspaceName":"Chez Awa","workspaceCode":"AWA01",)"
    R"("serverNow":"2026-12-15T04:00:00.250+01:00","recoveryPhone":"+2250708091011",)"
    R"("announcements":[{"id":"n1","message":"Promo","level":"promo","link":"https://x"},)"
    R"(7,"texte",{"id":"n2","message":"Bonjour"}],"minBuildAndroid":12,)"
    R"("minBuildWindows":462691,"updateUrl":"https://dl.sovaliko.app"})";

// Splices extra right after the workspace object, so it must be empty or start with a comma; the
// closing brace ends the top object. For example, signInAnswer("") has a refresh token and a
// workspace but no device token.
QByteArray signInAnswer(const char* extra) {
    return QByteArray(R"({"refreshToken":"r0","workspace":)") + kWorkspace + extra + "}";
}

} // namespace

class SaasApiTest : public CloudFixture {
protected:
    // Each call replaces the server's handler. The token path gets tokens a1/r1, every
    // /functions/v1/ path gets this one answer, and anything else gets an empty 204. The answer is
    // captured by value so it outlives this call.
    void answerFunctions(QByteArray answer) {
        server.setHandler([answer](const RecordedRequest& r) {
            if (r.path == u"/auth/v1/token") return CannedResponse::json(200, tokenAnswer("a1", "r1"));
            if (r.path.startsWith(u"/functions/v1/")) return CannedResponse::json(200, answer);
            return CannedResponse::json(204, "");
        });
    }
    // Returns the JSON body of the most recent request to that function; at least one such request
    // must already be recorded.
    QJsonObject lastBody(const char* function) const {
        return server.requestsTo(QStringLiteral("/functions/v1/") + function).last().json().toObject();
    }
};

TEST_F(SaasApiTest, SignInInstallsTheSessionAndReadsTheWholeAnswer) {
    answerFunctions(signInAnswer(R"(,"deviceToken":"dt-1","staff":{"id":"st-1","login":"awa.koffi"})"));
    // The function answer carries refresh token r0, which the client must trade at the token path
    // before the sign-in counts as done; the checks below cover both steps.
    const CodeLogin login = await(api->loginByCode("awa.koffi", "0123"));

    EXPECT_EQ(lastBody("login-by-code"), (QJsonObject{{"login", "awa.koffi"}, {"pin", "0123"}}));
    EXPECT_EQ(server.requestsTo("/auth/v1/token").last().json().toObject().value("refresh_token"), "r0");
    EXPECT_TRUE(api->hasSession());
    EXPECT_FALSE(storedSession().isEmpty());

    EXPECT_EQ(login.deviceToken, QStringLiteral("dt-1"));
    EXPECT_EQ(login.id, QStringLiteral("st-1"));
    EXPECT_EQ(login.login, QStringLiteral("awa.koffi"));
    const WorkspaceInfo& ws = login.workspace;
    EXPECT_EQ(ws.workspaceId, QStringLiteral("ws-1"));
    EXPECT_EQ(ws.workspaceName, QStringLiteral("Chez Awa"));
    EXPECT_EQ(ws.workspaceCode, QStringLiteral("AWA01"));
    // The +01:00 instant comes back as the same moment in UTC, one hour earlier on the clock face,
    // with its milliseconds kept.
    EXPECT_EQ(ws.serverNow, QDateTime::fromString("2026-12-15T03:00:00.250Z", Qt::ISODateWithMs));
    EXPECT_EQ(ws.serverNow.timeSpec(), Qt::UTC);
    EXPECT_EQ(ws.recoveryPhone, QStringLiteral("+2250708091011"));
    ASSERT_EQ(ws.announcements.size(), 2); // entries that are not objects are skipped
    EXPECT_EQ(ws.announcements[0], (AppAnnouncement{"n1", "Promo", "promo", QStringLiteral("https://x")}));
    // A missing level reads as "info" and a missing link as nullopt.
    EXPECT_EQ(ws.announcements[1], (AppAnnouncement{"n2", "Bonjour", "info", std::nullopt}));
    EXPECT_EQ(ws.minBuildAndroid, 12);
    EXPECT_EQ(ws.minBuildWindows, 462691);
    EXPECT_EQ(ws.updateUrl, QStringLiteral("https://dl.sovaliko.app"));
}

// Each of these answers lacks a field that sign-in depends on. The test expects server_outdated
// with a fixed sentence, and no sound, since the user did nothing wrong.
TEST_F(SaasApiTest, SignInAnswersFromAnOlderServiceAreServerOutdated) {
    const struct {
        const char* name;
        QByteArray answer;
    } cases[] = {
        {"no device token", signInAnswer("")},
        {"device token not a text", signInAnswer(R"(,"deviceToken":42)")},
        {"no workspace object", R"({"refreshToken":"r0","deviceToken":"dt","workspace":"ws-1"})"},
        {"no refresh token", R"({"deviceToken":"dt","workspace":{}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerFunctions(c.answer);
        // pinResetConfirm is read as a sign-in here: it gets the same answer and the same checks
        // as loginByCode.
        const ApiException e = awaitFailure(api->pinResetConfirm("awa", "123456", "4321"));
        EXPECT_EQ(e.code(), QStringLiteral("server_outdated"));
        EXPECT_EQ(e.error(), QStringLiteral("Serveur pas à jour : réessaie dans quelques minutes."));
    }
    EXPECT_EQ(alerts(), 0);
}

// A staff value that is not an object leaves id and login empty but does not fail the sign-in.
TEST_F(SaasApiTest, StaffIdAndLoginAreNullWhenTheAnswerHasNoStaffObject) {
    answerFunctions(signInAnswer(R"(,"deviceToken":"dt-1","staff":"st-1")"));
    const CodeLogin login = await(api->loginByCode("awa", "0123"));
    EXPECT_FALSE(login.id.has_value());
    EXPECT_FALSE(login.login.has_value());
}

// Nearly every workspace field is missing, so each one takes its default: empty names, nullopt for
// a null phone, no announcements and build numbers of 0.
TEST_F(SaasApiTest, WorkspaceStatusDefaults) {
    answerFunctions(R"({"workspaceId":"ws-1","serverNow":"2026-12-15T04:00:00Z","recoveryPhone":null})");
    const WorkspaceInfo ws = await(api->workspaceStatus());
    // workspaceStatus sends an empty object as its body.
    EXPECT_EQ(lastBody("workspace-status"), QJsonObject());
    EXPECT_EQ(ws.workspaceName, QString());
    EXPECT_EQ(ws.workspaceCode, QString());
    EXPECT_FALSE(ws.recoveryPhone.has_value());
    EXPECT_TRUE(ws.announcements.isEmpty());
    EXPECT_EQ(ws.minBuildAndroid, 0);
    EXPECT_EQ(ws.minBuildWindows, 0);
    EXPECT_EQ(ws.updateUrl, QStringLiteral("https://sovaliko.app"));
}

// Only the JSON boolean true counts. The string "true", the number 1 and a missing key all read as
// false.
TEST_F(SaasApiTest, CheckLoginIsTrueOnlyForTheBooleanTrue) {
    const struct {
        QByteArray answer;
        bool expected;
    } cases[] = {{R"({"available":true})", true},
                 {R"({"available":false})", false},
                 {R"({})", false},
                 {R"({"available":"true"})", false},
                 {R"({"available":1})", false}};
    for (const auto& c : cases) {
        answerFunctions(c.answer);
        EXPECT_EQ(await(api->checkLogin("awa.koffi")), c.expected) << c.answer.constData();
    }
    // Only the last call's body is checked; every pass of the loop sends the same one.
    EXPECT_EQ(lastBody("check-login"), (QJsonObject{{"login", "awa.koffi"}}));
}

TEST_F(SaasApiTest, DeviceStaffReadsEveryEntryAndRefusesAMissingList) {
    // Four entries: two full staff objects, a string, and an object without an id. Only the first
    // two are expected back.
    answerFunctions(R"({"staff":[
        {"id":"s1","workspace_id":"ws-1","name":"Awa","role":"manager","is_active":true,"deleted":false,"login":"awa"},
        {"id":"s2","workspace_id":"ws-1","name":"Koffi","role":"serveur","is_active":false,"deleted":true,"login":null},
        "junk", {"name":"sans id"}]})");
    const QList<RemoteStaff> staff = await(api->deviceStaff("dt-1"));
    EXPECT_EQ(lastBody("device-staff"), (QJsonObject{{"deviceToken", "dt-1"}}));
    ASSERT_EQ(staff.size(), 2);
    EXPECT_EQ(staff[0].role, RemoteStaff::Role::manager);
    EXPECT_TRUE(staff[0].isActive);
    EXPECT_EQ(staff[0].login, QStringLiteral("awa"));
    // The service's role "serveur" is read as the cashier role.
    EXPECT_EQ(staff[1].role, RemoteStaff::Role::cashier);
    EXPECT_FALSE(staff[1].isActive);
    EXPECT_TRUE(staff[1].deleted);
    EXPECT_FALSE(staff[1].login.has_value());
    EXPECT_EQ(staff[1].workspaceId, QStringLiteral("ws-1"));

    // Read as an empty list, a malformed answer would delete every local staff row.
    answerFunctions(R"({"ok":true})");
    // Without a staff list the call fails with code "error" instead of returning an empty list.
    EXPECT_EQ(awaitFailure(api->deviceStaff("dt-1")).code(), QStringLiteral("error"));
}

TEST_F(SaasApiTest, PhoneAndPinResetOperations) {
    answerFunctions(R"({"required":true,"maskedPhone":"+225 07 •• •• 11"})");
    // maskedPhone is returned only when required is true. With required false the result is
    // nullopt, even though a masked phone is present.
    EXPECT_EQ(await(api->phoneOtpStart("07 08 09 10 11")), QStringLiteral("+225 07 •• •• 11"));
    EXPECT_EQ(lastBody("phone-otp-start"), (QJsonObject{{"phone", "07 08 09 10 11"}}));
    answerFunctions(R"({"required":false,"maskedPhone":"x"})");
    EXPECT_EQ(await(api->phoneOtpStart("07 08 09 10 11")), std::nullopt);

    answerFunctions(R"({"recoveryPhone":"2250708091011"})");
    EXPECT_EQ(await(api->setRecoveryPhone("0708091011", QStringLiteral("123456"))),
              QStringLiteral("2250708091011"));
    EXPECT_EQ(lastBody("recovery-phone-set"), (QJsonObject{{"phone", "0708091011"}, {"otp", "123456"}}));
    answerFunctions(R"({"recoveryPhone":null})");
    // With the otp argument left out, the body carries only the phone, and a null recoveryPhone in
    // the answer reads as nullopt.
    EXPECT_EQ(await(api->setRecoveryPhone("")), std::nullopt);
    EXPECT_EQ(lastBody("recovery-phone-set"), (QJsonObject{{"phone", ""}}));

    answerFunctions(R"({"maskedPhone":"07 •• 11","managerName":"Awa","validMinutes":10})");
    const PinResetInfo info = await(api->pinResetStart("awa"));
    EXPECT_EQ(info.maskedPhone, QStringLiteral("07 •• 11"));
    EXPECT_EQ(info.managerName, QStringLiteral("Awa"));
    EXPECT_EQ(info.validMinutes, 10);

    answerFunctions(R"({"ok":true})");
    // The last two fields are nullopt and do not appear in the body checked below.
    await(api->signupStart({"awa", "Chez Awa", "Awa Koné", "0123", std::nullopt, std::nullopt}));
    EXPECT_EQ(
        lastBody("signup-start"),
        (QJsonObject{
            {"login", "awa"}, {"maquisName", "Chez Awa"}, {"managerName", "Awa Koné"}, {"pin", "0123"}}));
    await(api->unlinkDevice("dt-1"));
    EXPECT_EQ(lastBody("device-unlink"), (QJsonObject{{"deviceToken", "dt-1"}}));
}

TEST_F(SaasApiTest, StaffWritesSendHashesOnlyWhenANewPinIsGiven) {
    // POST is answered 201 with an array holding the created row, whose id createStaff returns.
    // Anything else other than the token path gets an empty 204.
    server.setHandler([](const RecordedRequest& r) {
        if (r.path == u"/auth/v1/token") return CannedResponse::json(200, tokenAnswer("a1", "r1"));
        if (r.method == "POST") return CannedResponse::json(201, R"([{"id":"st-7"}])");
        return CannedResponse::json(204, "");
    });
    await(client->installSession("r0"));

    StaffWrite staff{"Koffi",
                     RemoteStaff::Role::cashier,
                     true,
                     QStringLiteral("koffi"),
                     QStringLiteral("h"),
                     QStringLiteral("s")};
    EXPECT_EQ(await(api->createStaff("ws-1", staff)), QStringLiteral("st-7"));
    // The POST body is an array whose first element is the row that was sent.
    const QJsonObject created =
        server.requestsTo("/rest/v1/staff").last().json().toArray().first().toObject();
    EXPECT_EQ(created, (QJsonObject{{"workspace_id", "ws-1"},
                                    {"name", "Koffi"},
                                    {"role", "cashier"},
                                    {"pin_hash", "h"},
                                    {"pin_salt", "s"},
                                    {"is_active", true},
                                    {"login", "koffi"}}));

    // With no new PIN, the PATCH body leaves out pin_hash and pin_salt. It also leaves out
    // workspace_id, and it targets the row through the id=eq filter.
    staff.pinHash.reset();
    staff.pinSalt.reset();
    staff.role = RemoteStaff::Role::manager;
    await(api->updateStaff("st-7", staff));
    const auto patch = server.requestsTo("/rest/v1/staff").last();
    EXPECT_EQ(patch.method, "PATCH");
    EXPECT_EQ(patch.query, QStringLiteral("id=eq.st-7"));
    EXPECT_EQ(patch.json().toObject(),
              (QJsonObject{{"name", "Koffi"}, {"role", "manager"}, {"is_active", true}, {"login", "koffi"}}));

    // The own-PIN change goes to the change_my_pin procedure with p_-prefixed arguments.
    await(api->changeMyPin("h2", "s2"));
    EXPECT_EQ(server.requestsTo("/rest/v1/rpc/change_my_pin").last().json().toObject(),
              (QJsonObject{{"p_hash", "h2"}, {"p_salt", "s2"}}));

    await(api->signOutLocal());
    EXPECT_FALSE(api->hasSession());
}

// The table expects: spaces dropped, a leading + or 00 removed, a 10-digit national number
// starting with 0 prefixed with 225, any other run of 8 to 15 digits kept as typed, and anything
// else nullopt.
TEST(NormalizePhone, NationalAndInternationalFormsAgree) {
    const struct {
        const char* typed;
        std::optional<QString> expected;
    } cases[] = {
        {"07 08 09 10 11", QStringLiteral("2250708091011")},
        {"+225 07 08 09 10 11", QStringLiteral("2250708091011")},
        {"00225 0708091011", QStringLiteral("2250708091011")},
        {"1234567", std::nullopt}, // 7 digits
        {"12345678", QStringLiteral("12345678")},
        {"123456789012345", QStringLiteral("123456789012345")},
        {"1234567890123456", std::nullopt}, // 16 digits
        {"", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizePhone(QString::fromUtf8(c.typed)), c.expected) << c.typed;
}
