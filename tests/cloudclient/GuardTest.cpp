// The guard: every failure of a cloud call becomes one ApiException (or passes on unchanged),
// in the documented order; user errors play the alert sound; the time bound holds.

#include "CloudFixture.h"
#include "cloud/ApiGuard.h"
#include "cloud/AuthError.h"
#include "cloud/FunctionError.h"
#include "cloud/GuardTimeout.h"
#include "cloud/NetworkError.h"
#include "cloud/TableError.h"
#include "platform/PlatformError.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace sovaliko;
using namespace sovaliko::cloud;
using namespace sovaliko::testing;

namespace {

// Parses the text and returns its top-level object; text that does not parse, or whose top level
// is not an object, gives an empty object.
QJsonValue body(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

// One row of the mapping table. raise throws the failure under test. When passesUnchanged is set,
// classify must leave mapped empty and error and code are not read. buzz says whether the alert
// sound is expected.
struct MappingCase {
    const char* name;
    std::function<void()> raise;
    bool passesUnchanged;
    QString error;
    QString code;
    bool buzz;
};

} // namespace

// Each row is thrown and classified on its own, so the table order reads as a list of rules rather
// than as steps that depend on one another.
TEST(GuardMapping, EveryFailureInItsOrder) {
    // The fallback text carries the HTTP status, so the 403 and 200 rows below expect the same
    // sentence with their own number.
    const QString serverError500 = QStringLiteral("Erreur serveur (500).");
    const QString offline = QStringLiteral("Pas de connexion internet.");
    const QString noAnswer = QStringLiteral("Le serveur ne répond pas. Vérifie ta connexion internet.");
    const QString badCredentials = QStringLiteral("Numéro ou mot de passe incorrect.");
    const QString loginTaken = QStringLiteral("Cet identifiant est déjà pris : choisis-en un autre.");

    // For a FunctionError the table expects: the text from the body's "error" when it is a string,
    // else the status sentence; the code from the body's "code" when it is a string, else "error".
    // Only the user codes wrong_pin, locked and login_taken buzz.
    const std::vector<MappingCase> cases = {
        {"function 500 without body", [] { throw FunctionError("f", 500, QJsonValue()); }, false,
         serverError500, "error", false},
        {"function 500 with a non-object body", [] { throw FunctionError("f", 500, QJsonArray{1}); }, false,
         serverError500, "error", false},
        {"function error with text and code wrong_pin",
         [] { throw FunctionError("f", 401, body(R"({"error":"Code PIN incorrect.","code":"wrong_pin"})")); },
         false, "Code PIN incorrect.", "wrong_pin", true},
        {"function error whose code is not a text",
         [] { throw FunctionError("f", 422, body(R"({"error":"Refusé.","code":12})")); }, false, "Refusé.",
         "error", false},
        {"function error whose error is not a text",
         [] { throw FunctionError("f", 403, body(R"({"error":{"x":1},"code":"forbidden"})")); }, false,
         "Erreur serveur (403).", "forbidden", false},
        {"function error with a non-user code does not buzz",
         [] {
             // device_unlinked keeps the service's text and code but is not a user mistake, so no
             // sound is expected.
             throw FunctionError("f", 403, body(R"({"error":"Appareil retiré.","code":"device_unlinked"})"));
         },
         false, "Appareil retiré.", "device_unlinked", false},
        {"function error locked buzzes",
         [] { throw FunctionError("f", 429, body(R"({"error":"Bloqué 15 min.","code":"locked"})")); }, false,
         "Bloqué 15 min.", "locked", true},
        {"function error login_taken buzzes",
         [] { throw FunctionError("f", 409, body(R"({"error":"Pris.","code":"login_taken"})")); }, false,
         "Pris.", "login_taken", true},
        {"a 200 answer that is not an object", [] { throw FunctionError("f", 200, QJsonValue()); }, false,
         "Erreur serveur (200).", "error", false},
        {"auth error status 400", [] { throw AuthError(400, "invalid_grant", "Jeton usé"); }, false,
         badCredentials, "bad_credentials", false},
        {"auth error code invalid_credentials", [] { throw AuthError(401, "invalid_credentials", "x"); },
         false, badCredentials, "bad_credentials", false},
        {"other auth error", [] { throw AuthError(403, "session_revoked", "Session révoquée"); }, false,
         "Session révoquée", "auth", false},
        {"unique violation on staff_login",
         [] {
             // SQL state 23505 whose message names the staff_login constraint becomes login_taken
             // with a fixed sentence and buzzes. The next row has the same state on another index
             // and keeps the raw message under code "db".
             throw TableError(409, "23505", "duplicate key value violates unique constraint \"staff_login\"");
         },
         false, loginTaken, "login_taken", true},
        {"unique violation on another index",
         [] { throw TableError(409, "23505", "duplicate key \"orders_pkey\""); }, false,
         "duplicate key \"orders_pkey\"", "db", false},
        {"other table error", [] { throw TableError(403, "42501", "Accès refusé"); }, false, "Accès refusé",
         "db", false},
        {"socket error",
         [] { throw NetworkError(QNetworkReply::ConnectionRefusedError, "Connection refused"); }, false,
         offline, "offline", false},
        {"time bound reached", [] { throw GuardTimeout(); }, false, noAnswer, "offline", false},
        {"already an ApiException",
         [] { throw ApiException("Déjà traduit.", "wrong_otp"); },
         true,
         {},
         {},
         false},
        {"a programming error",
         [] { throw std::invalid_argument("Connection field missing"); },
         true,
         {},
         {},
         false},
        {"other exception naming a socket", [] { throw std::runtime_error("SocketException: reset"); }, false,
         offline, "offline", false},
        {"other exception naming a host lookup", [] { throw std::runtime_error("Failed host lookup: x"); },
         false, offline, "offline", false},
        {"other exception naming a client", [] { throw std::runtime_error("ClientException"); }, false,
         offline, "offline", false},
        {"any other exception",
         [] { throw platform::PlatformError("Coffre-fort indisponible"); },
         true,
         {},
         {},
         false},
    };

    // The failure is caught into an exception_ptr so classify sees every kind alike, including
    // types outside std::exception's tree, without being inside a catch block.
    for (const auto& c : cases) {
        // Prefixes any failing expectation with the row's name, because all rows share these
        // lines.
        SCOPED_TRACE(c.name);
        std::exception_ptr failure;
        try {
            c.raise();
        } catch (...) {
            failure = std::current_exception();
        }
        const ApiGuard::Outcome outcome = ApiGuard::classify(failure);
        // buzz is checked before the branch, so the pass-through rows also prove that no sound
        // plays for them.
        EXPECT_EQ(outcome.buzz, c.buzz);
        if (c.passesUnchanged) {
            EXPECT_FALSE(outcome.mapped.has_value());
            continue;
        }
        // ASSERT stops this row here, so mapped is never dereferenced when it is empty.
        ASSERT_TRUE(outcome.mapped.has_value());
        EXPECT_EQ(outcome.mapped->error(), c.error);
        EXPECT_EQ(outcome.mapped->code(), c.code);
        // isOffline must agree with the code. Socket errors, the time bound and messages naming a
        // socket, a host lookup or a client all share "offline".
        EXPECT_EQ(outcome.mapped->isOffline(), c.code == u"offline");
    }
}

// The same guard on real requests against the loopback server.
class GuardOverHttp : public CloudFixture {};

// The same 500 case as the table, but through a real request: the empty body reaches the guard as
// no body at all, and no alert is heard.
TEST_F(GuardOverHttp, ServerErrorWithoutBodyNamesTheStatus) {
    server.setHandler([](const RecordedRequest&) { return CannedResponse::json(500, ""); });
    const ApiException e = awaitFailure(api->pinResetStart("awa.koffi"));
    EXPECT_EQ(e.error(), QStringLiteral("Erreur serveur (500)."));
    EXPECT_EQ(e.code(), QStringLiteral("error"));
    EXPECT_EQ(alerts(), 0);
}

// alerts() equal to 1 shows that one failing call plays the sound exactly once, not once per layer
// that sees the error.
TEST_F(GuardOverHttp, WrongPinShowsTheServiceTextAndBuzzesOnce) {
    server.setHandler([](const RecordedRequest&) {
        return CannedResponse::json(401,
                                    R"({"error":"Identifiant ou code PIN incorrect.","code":"wrong_pin"})");
    });
    const ApiException e = awaitFailure(api->loginByCode("awa.koffi", "1234"));
    EXPECT_EQ(e.error(), QStringLiteral("Identifiant ou code PIN incorrect."));
    EXPECT_EQ(e.code(), QStringLiteral("wrong_pin"));
    EXPECT_EQ(alerts(), 1);
}

// A 300 ms bound with a server that never answers. The lower limit of 290 leaves slack for timer
// granularity. The upper limit of 3000 shows that the guard's bound ended the call, not some
// longer network default.
TEST_F(GuardOverHttp, ASilentServiceTimesOutAsOfflineAtTheBound) {
    rebuild(std::chrono::milliseconds(300));
    server.setHandler([](const RecordedRequest&) {
        CannedResponse r;
        r.never = true;
        return r;
    });
    QElapsedTimer timer;
    timer.start();
    const ApiException e = awaitFailure(api->checkLogin("awa.koffi"));
    EXPECT_EQ(e.error(), QStringLiteral("Le serveur ne répond pas. Vérifie ta connexion internet."));
    EXPECT_TRUE(e.isOffline());
    EXPECT_GE(timer.elapsed(), 290);
    EXPECT_LT(timer.elapsed(), 3000);
}

TEST_F(GuardOverHttp, ACallGivenUpOnStillEndsCleanlyInTheBackground) {
    rebuild(std::chrono::milliseconds(200));
    server.setHandler([](const RecordedRequest& r) {
        // The token path gets a fresh token pair and any other path a plain ok, so the only thing
        // that can fail is the 600 ms delay against the 200 ms bound.
        CannedResponse answer = r.path == u"/auth/v1/token"
                                    ? CannedResponse::json(200, tokenAnswer("a1", "r1"))
                                    : CannedResponse::json(200, R"({"ok":true})");
        answer.delayMs = 600;
        return answer;
    });
    // The session exchange outlives the guard: the caller hears "offline" at once...
    EXPECT_TRUE(awaitFailure(api->openSession(QJsonObject{{"refreshToken", "r0"}})).isOffline());
    // At the moment the caller hears "offline", the exchange is still about 400 ms from its
    // answer, so no session exists yet.
    EXPECT_FALSE(client->hasSession());
    // ...and the exchange, which went through at the service, still lands in the client.
    EXPECT_TRUE(waitUntil([&] { return client->hasSession(); }));
    EXPECT_FALSE(storedSession().isEmpty());
}

// A 200 ms delay against a 1500 ms bound: the answer arrives in time and is returned as is.
TEST_F(GuardOverHttp, AnAnswerJustInsideTheBoundIsKept) {
    rebuild(std::chrono::milliseconds(1500));
    server.setHandler([](const RecordedRequest&) {
        CannedResponse r = CannedResponse::json(200, R"({"available":true})");
        r.delayMs = 200;
        return r;
    });
    EXPECT_TRUE(await(api->checkLogin("awa.koffi")));
}

TEST_F(GuardOverHttp, NoServiceListeningIsOffline) {
    const QUrl url = server.url();
    {
        // A port that was just free: nothing listens there any more.
        QTcpServer probe;
        // Port 0 lets the system choose a free port, and serverPort reports which one it chose.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        // Once the probe is closed nothing listens on that port, so the connection attempt below
        // gets refused.
        probe.close();
        BackendConfig config;
        config.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(port));
        config.publishableKey = "pk";
        BackendClient offlineClient(config, storage);
        // A separate client and API over the same fixture storage. Its guard plays the fixture's
        // alert sound, so alerts() would count a buzz from it.
        SaasApi offlineApi(offlineClient, ApiGuard([this] { platform.feedback->alertSound(); }), "https://x");
        const ApiException e = awaitFailure(offlineApi.checkLogin("awa.koffi"));
        EXPECT_EQ(e.error(), QStringLiteral("Pas de connexion internet."));
        EXPECT_EQ(e.code(), QStringLiteral("offline"));
    }
    // A refused connection is offline, not a user error, so no sound is expected.
    EXPECT_EQ(alerts(), 0);
}

TEST_F(GuardOverHttp, DuplicateStaffLoginIsLoginTakenAndBuzzes) {
    // The token path answers as usual. Every other request gets 409 with a table-error body naming
    // staff_login, so the write fails the same way the table row for this case does.
    server.setHandler([](const RecordedRequest& r) {
        if (r.path == u"/auth/v1/token") return CannedResponse::json(200, tokenAnswer("a1", "r1"));
        return CannedResponse::json(
            409,
            R"({"code":"23505","message":"duplicate key value violates unique constraint \"staff_login\"",)"
            R"("details":null,"hint":null})");
    });
    // Exchanges refresh token r0 for a session before the write, so the failure comes from the
    // table answer and not from a missing session.
    await(client->installSession("r0"));
    StaffWrite staff;
    staff.name = "Awa";
    staff.login = QStringLiteral("awa");
    staff.pinHash = QStringLiteral("h");
    staff.pinSalt = QStringLiteral("s");
    const ApiException e = awaitFailure(api->createStaff("ws-1", staff));
    EXPECT_EQ(e.code(), QStringLiteral("login_taken"));
    EXPECT_EQ(e.error(), QStringLiteral("Cet identifiant est déjà pris : choisis-en un autre."));
    EXPECT_EQ(alerts(), 1);
}
