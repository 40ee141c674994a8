// The backend client: the session's life (install, persist, refresh before expiry and on a
// 401, rotation, loss), the headers every request carries, and the table requests.

#include "CloudFixture.h"
#include "cloud/AuthError.h"
#include "cloud/Session.h"
#include "cloud/TableError.h"
#include "cloud/TableQuery.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sovaliko;
using namespace sovaliko::cloud;
using namespace sovaliko::testing;

namespace {

// A service whose refresh tokens rotate: token "rN" buys access "aN+1" and refresh "rN+1";
// a spent refresh token is refused, as the real service does (and revokes the session there).
struct RotatingAuth {
    // Count of exchanges that succeeded; the Nth one hands out access "aN" and refresh "rN", so
    // installing with "r0" yields a1/r1 and the first refresh yields a2/r2.
    int issued = 0;
    // Refresh tokens already presented; any of them presented again gets the 400 invalid_grant
    // answer, and tests insert a token here ahead of time to stand for a revocation on the
    // service.
    QSet<QString> spent;
    // Lifetime in seconds passed to tokenAnswer; with the default, a session installed at nowMs
    // expires at nowMs + 3 600 000 ms.
    int expiresIn = 3600;

    // Reads the refresh token from the JSON body of the token request. A token seen before is
    // refused without bumping issued; otherwise it is marked spent and a fresh pair is returned.
    CannedResponse answer(const RecordedRequest& r) {
        const QString token = r.json().toObject().value("refresh_token").toString();
        if (spent.contains(token))
            return CannedResponse::json(400, R"({"code":"invalid_grant","message":"spent"})");
        spent.insert(token);
        ++issued;
        return CannedResponse::json(200, tokenAnswer(QStringLiteral("a%1").arg(issued),
                                                     QStringLiteral("r%1").arg(issued), expiresIn));
    }
};

} // namespace

// Adds a rotating token service and a per-bearer rejection list to the canned server and client of
// CloudFixture.
class BackendClientTest : public CloudFixture {
protected:
    // Answers the token endpoint with `auth` and every function with `{}` unless its bearer is
    // listed in `rejected`.
    void serve() {
        // Order matters: token and logout paths are answered before the rejection check, so a
        // rejected bearer never blocks a refresh or a logout.
        server.setHandler([this](const RecordedRequest& r) {
            if (r.path == u"/auth/v1/token") return auth.answer(r);
            if (r.path == u"/auth/v1/logout") return CannedResponse::json(204, "");
            // Compares the whole header value, so entries in rejected must include the "Bearer "
            // prefix.
            if (rejected.contains(r.header("authorization")))
                return CannedResponse::json(401, R"({"error":"Session expirée.","code":"unauthorized"})");
            // Table paths get an empty array; every other path gets {"ok":true}.
            if (r.path.startsWith(u"/rest/v1/")) return CannedResponse::json(200, "[]");
            return CannedResponse::json(200, R"({"ok":true})");
        });
    }
    // Authorization header of each request to path, in arrival order, so a test can assert which
    // bearer each attempt used.
    QList<QByteArray> bearersTo(const QString& path) const {
        QList<QByteArray> out;
        for (const auto& r : server.requestsTo(path))
            out << r.header("authorization");
        return out;
    }

    RotatingAuth auth;
    // Authorization values that serve() answers with 401 on function and table paths.
    QSet<QByteArray> rejected;
};

TEST_F(BackendClientTest, InstalledSessionIsPersistedAndCarriedWithTheApplicationHeaders) {
    serve();
    // Exchanging "r0" is the first token call, so the session holds a1/r1 and the user id that
    // tokenAnswer always sends.
    await(client->installSession("r0"));
    ASSERT_TRUE(client->hasSession());
    EXPECT_EQ(client->userId(), QStringLiteral("user-1"));

    // value(0) yields a default RecordedRequest when nothing was sent, so the checks below fail
    // instead of crashing.
    const auto exchange = server.requestsTo("/auth/v1/token").value(0);
    EXPECT_EQ(exchange.query, QStringLiteral("grant_type=refresh_token"));
    EXPECT_EQ(exchange.header("apikey"), "pk-test");
    // Before any session exists, the token exchange itself is authorized with the publishable key.
    EXPECT_EQ(exchange.header("authorization"), "Bearer pk-test");

    const auto persisted = Session::fromJson(storedSession().toUtf8());
    ASSERT_TRUE(persisted.has_value());
    EXPECT_EQ(persisted->accessToken, QStringLiteral("a1"));
    EXPECT_EQ(persisted->refreshToken, QStringLiteral("r1"));
    // Expiry is the fixture clock plus expires_in; the expires_at field of the answer is 0 and
    // does not show up here.
    EXPECT_EQ(persisted->expiresAtMs, nowMs + 3600 * 1000);

    await(client->invokeFunction("workspace-status", QJsonObject()));
    const auto call = server.requestsTo("/functions/v1/workspace-status").value(0);
    EXPECT_EQ(call.method, "POST");
    EXPECT_EQ(call.header("authorization"), "Bearer a1");
    EXPECT_EQ(call.header("apikey"), "pk-test");
    EXPECT_EQ(call.header("x-app-platform"), "windows");
    // These header values come from the BackendConfig filled in by CloudFixture::rebuild.
    EXPECT_EQ(call.header("x-app-build"), "462690");
    EXPECT_EQ(call.header("x-app-version"), "1.0.0");
    EXPECT_EQ(call.body, "{}");
}

TEST_F(BackendClientTest, WithoutSessionTheBearerIsThePublishableKey) {
    serve();
    await(client->invokeFunction("check-login", QJsonObject({{"login", "awa"}})));
    // A call made before installSession carries only the publishable key as bearer.
    EXPECT_EQ(bearersTo("/functions/v1/check-login"), QList<QByteArray>{"Bearer pk-test"});
}

TEST_F(BackendClientTest, RefreshesAMinuteBeforeExpiryAndKeepsTheRotatedToken) {
    serve();
    await(client->installSession("r0"));

    // 3 600 000 - 61 000 ms after install leaves 61 s, above the one-minute margin, so a1 is sent
    // without a token call.
    nowMs += 3600 * 1000 - 61'000; // 61 s left: still good
    await(client->invokeFunction("workspace-status", QJsonObject()));
    // Now 59 s remain, under the margin, so r1 is exchanged for a2/r2 before the call goes out.
    nowMs += 2'000; // 59 s left: refresh first
    await(client->invokeFunction("workspace-status", QJsonObject()));

    EXPECT_EQ(bearersTo("/functions/v1/workspace-status"), (QList<QByteArray>{"Bearer a1", "Bearer a2"}));
    // Two exchanges: the install and the single early refresh.
    EXPECT_EQ(server.requestsTo("/auth/v1/token").size(), 2);
    EXPECT_EQ(Session::fromJson(storedSession().toUtf8())->refreshToken, QStringLiteral("r2"));

    // The next run of the till starts from the rotated session, not the spent one.
    rebuild();
    await(client->initialize());
    ASSERT_TRUE(client->hasSession());
    await(client->invokeFunction("workspace-status", QJsonObject()));
    // a2 is still valid on the unchanged clock, so the restarted client sends it without another
    // refresh.
    EXPECT_EQ(bearersTo("/functions/v1/workspace-status").last(), "Bearer a2");
}

TEST_F(BackendClientTest, OverlappingRequestsNearExpirySpendTheRefreshTokenOnce) {
    serve();
    await(client->installSession("r0"));
    // Advancing by the full lifetime leaves no time at all, so each request below needs a refresh.
    nowMs += 3600 * 1000; // expired

    // All three tasks are started before any is awaited, so they overlap while the session is
    // expired.
    auto first = client->invokeFunction("workspace-status", QJsonObject());
    auto second = client->invokeFunction("device-staff", QJsonObject());
    auto third = client->select(TableQuery("orders"));
    await(std::move(first));
    await(std::move(second));
    await(std::move(third));

    // If each request refreshed on its own, r1 would be presented more than once and RotatingAuth
    // would refuse the later uses.
    EXPECT_EQ(server.requestsTo("/auth/v1/token").size(), 2); // install + one refresh
    // Exactly r0 and r1 were presented.
    EXPECT_EQ(auth.spent.size(), 2u);
    for (const auto& path :
         {"/functions/v1/workspace-status", "/functions/v1/device-staff", "/rest/v1/orders"})
        EXPECT_EQ(bearersTo(path), QList<QByteArray>{"Bearer a2"}) << path;
}

TEST_F(BackendClientTest, OverlappingRequestsShareARefusedRefresh) {
    serve();
    await(client->installSession("r0"));
    // With r1 already spent, the next refresh gets 400 invalid_grant.
    auth.spent.insert("r1"); // revoked on the service
    nowMs += 3600 * 1000;

    auto first = client->invokeFunction("login-by-code", QJsonObject());
    auto second = client->invokeFunction("check-login", QJsonObject());
    auto third = client->invokeFunction("pin-reset-start", QJsonObject());
    await(std::move(first));
    await(std::move(second));
    await(std::move(third));

    // The refused refresh is shared by all three calls: one token request, not three.
    EXPECT_EQ(server.requestsTo("/auth/v1/token").size(), 2); // install + one refused refresh
    EXPECT_FALSE(client->hasSession());
    // Each call went out once, with the publishable key, after the session was dropped.
    for (const auto& path :
         {"/functions/v1/login-by-code", "/functions/v1/check-login", "/functions/v1/pin-reset-start"})
        EXPECT_EQ(bearersTo(path), QList<QByteArray>{"Bearer pk-test"}) << path;
}

TEST_F(BackendClientTest, A401RefreshesOnceAndRetries) {
    serve();
    await(client->installSession("r0"));
    // a1 is not expired on the client's clock, so only the 401 shows that it must be replaced.
    rejected.insert("Bearer a1"); // the service revoked the access token early

    const QJsonObject answer = await(client->invokeFunction("workspace-status", QJsonObject()));
    EXPECT_EQ(answer.value("ok"), QJsonValue(true));
    // The first attempt with a1 got 401; the client refreshed to a2 and retried once, and the
    // retry's answer is what the call returns.
    EXPECT_EQ(bearersTo("/functions/v1/workspace-status"), (QList<QByteArray>{"Bearer a1", "Bearer a2"}));
}

TEST_F(BackendClientTest, A401ThatPersistsAfterTheRefreshIsReportedWithoutLooping) {
    serve();
    await(client->installSession("r0"));
    // Every access token the client could obtain is rejected.
    rejected = {"Bearer a1", "Bearer a2", "Bearer a3"};

    EXPECT_THROW(await(client->select(TableQuery("orders"))), TableError);
    // One try plus one retry after the refresh; the second 401 surfaces as a TableError rather
    // than another refresh.
    EXPECT_EQ(server.requestsTo("/rest/v1/orders").size(), 2);
    // Install plus a single refresh; nothing more is exchanged after the retry fails.
    EXPECT_EQ(server.requestsTo("/auth/v1/token").size(), 2);
}

TEST_F(BackendClientTest, ARefusedRefreshEndsTheSessionButSessionlessCallsGoOn) {
    serve();
    await(client->installSession("r0"));
    auth.spent.insert("r1"); // revoked on the service (another device reused it, or an admin)
    nowMs += 3600 * 1000;

    // Signing in again must still work with an expired session on the device.
    await(client->invokeFunction("login-by-code", QJsonObject()));
    // The refused refresh clears the session in memory.
    EXPECT_FALSE(client->hasSession());
    // It also erases the stored copy, so a restart would not pick up the spent token.
    EXPECT_TRUE(storedSession().isEmpty());
    EXPECT_EQ(bearersTo("/functions/v1/login-by-code"), QList<QByteArray>{"Bearer pk-test"});
}

TEST_F(BackendClientTest, AnOfflineRefreshKeepsTheSessionForLater) {
    serve();
    await(client->installSession("r0"));
    nowMs += 3600 * 1000;
    // Installed to answer nothing from here on: every later request, the refresh included, is held
    // open.
    server.setHandler([](const RecordedRequest&) {
        CannedResponse r;
        r.never = true;
        return r;
    });
    // A 300 ms limit on the ApiGuard turns the hanging refresh into a failure quickly; the rebuilt
    // client reads the stored session in initialize().
    rebuild(std::chrono::milliseconds(300));
    await(client->initialize());
    // workspaceStatus goes through SaasApi, which reports the stalled request as an offline
    // ApiException.
    const ApiException e = awaitFailure(api->workspaceStatus());
    EXPECT_TRUE(e.isOffline());
    // Unlike a refused refresh, a refresh that never answers keeps the session and r1 for a later
    // attempt.
    EXPECT_TRUE(client->hasSession());
    EXPECT_EQ(Session::fromJson(storedSession().toUtf8())->refreshToken, QStringLiteral("r1"));
}

TEST_F(BackendClientTest, RefusedRefreshTokenAtInstall) {
    // Every request, the exchange included, gets 400 invalid_grant.
    server.setHandler([](const RecordedRequest&) {
        return CannedResponse::json(400, R"({"code":"invalid_grant","message":"Jeton inconnu"})");
    });
    try {
        await(client->installSession("nope"));
        FAIL() << "expected an AuthError";
    } catch (const AuthError& e) {
        // status and code come from the HTTP status and the "code" field of the answer body.
        EXPECT_EQ(e.status(), 400);
        EXPECT_EQ(e.code(), QStringLiteral("invalid_grant"));
    }
    // A failed install leaves nothing in memory or in storage.
    EXPECT_FALSE(client->hasSession());
    EXPECT_TRUE(storedSession().isEmpty());
}

TEST_F(BackendClientTest, SignOutLocalForgetsTheSessionAndTellsTheService) {
    serve();
    await(client->installSession("r0"));
    await(client->signOutLocal());
    EXPECT_FALSE(client->hasSession());
    EXPECT_TRUE(storedSession().isEmpty());
    // signOutLocal returns before the logout request is seen by the server, so the test polls
    // until it arrives.
    waitUntil([&] { return server.requestsTo("/auth/v1/logout").size() == 1; });
    // The logout carries the access token that was current before sign-out.
    EXPECT_EQ(server.requestsTo("/auth/v1/logout").value(0).header("authorization"), "Bearer a1");

    // Signing out with no network still ends signed out, at once.
    await(client->installSession("r1"));
    server.setHandler([](const RecordedRequest&) {
        CannedResponse r;
        r.never = true;
        return r;
    });
    // The server now never answers, yet signOutLocal still completes and the session is gone.
    await(client->signOutLocal());
    EXPECT_FALSE(client->hasSession());
}

TEST_F(BackendClientTest, AnUnreadableStoredSessionCountsAsNone) {
    // Stores a value under the session key that Session::fromJson cannot parse.
    platform.secureStorage->values.insert(SecureSessionStorage::kKey, "not json");
    await(client->initialize());
    EXPECT_FALSE(client->hasSession());
}

// Plain http is accepted only for loopback hosts, https for any host; other schemes, a URL without
// scheme and an empty URL are refused.
TEST(BackendBaseAddress, PlainHttpOnlyOnTheLoopback) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://cloud.sovaliko.app", true},
        {"https://10.0.0.5:8443", true},
        {"http://127.0.0.1:54321", true},
        {"http://localhost:54321", true},
        {"http://[::1]:54321", true},
        {"http://127.8.0.1", true},
        {"http://cloud.sovaliko.app", false},
        {"http://192.168.1.10:54321", false},
        {"http://localhost.evil.example", false},
        {"ftp://127.0.0.1", false},
        {"127.0.0.1:54321", false},
        {"", false},
    };
    // Each case goes through the static check, with the URL printed on a mismatch.
    for (const auto& c : cases)
        EXPECT_EQ(BackendClient::isAllowedBaseUrl(QUrl(c.url)), c.allowed) << c.url;

    BackendConfig config;
    config.baseUrl = QUrl("http://cloud.sovaliko.app");
    FakePlatform platform;
    // The constructor applies the same check and throws std::invalid_argument for a refused base
    // URL.
    EXPECT_THROW(BackendClient(config, std::make_shared<SecureSessionStorage>(platform.secureStorage)),
                 std::invalid_argument);
}

TEST(TableQueryText, FiltersOrderingAndPagingAreEncoded) {
    const struct {
        const char* name;
        TableQuery query;
        const char* expected;
    } cases[] = {
        {"a page of changes",
         TableQuery("orders")
             .select()
             .eq("workspace_id", "ws-1")
             .gte("updated_at", "2026-12-15T04:00:00.000Z")
             .order("updated_at", false)
             .order("id", false, true)
             .offset(500)
             .limit(500),
         "select=%2A&workspace_id=eq.ws-1&updated_at=gte.2026-12-15T04%3A00%3A00.000Z"
         "&order=updated_at.desc%2Cid.desc.nullslast&offset=500&limit=500"},
        {"in list of ids", TableQuery("products").in("id", {"u1", "u2"}), "id=in.%28u1%2Cu2%29"},
        {"in list values holding separators are quoted",
         TableQuery("t").in("label", {"Table 3", "a,b", "x\"y"}),
         "label=in.%28%22Table%203%22%2C%22a%2Cb%22%2C%22x%5C%22y%22%29"},
        {"gt and values that look like operators stay values",
         TableQuery("t").gt("n", "5").eq("note", "eq.1&limit=9"), "n=gt.5&note=eq.eq.1%26limit%3D9"},
    };
    // queryString() must match exactly, including the percent-encoding of '*', ':', ',',
    // parentheses, quotes and spaces and the order in which filters were added.
    for (const auto& c : cases)
        EXPECT_EQ(c.query.queryString(), QString::fromLatin1(c.expected)) << c.name;

    // Names with spaces, punctuation or capitals, as in these three cases, are refused with
    // std::invalid_argument.
    EXPECT_THROW(TableQuery("orders; drop table x"), std::invalid_argument);
    EXPECT_THROW(TableQuery("orders").eq("id=1&x", "2"), std::invalid_argument);
    EXPECT_THROW(TableQuery("orders").order("Id"), std::invalid_argument);
}

TEST_F(BackendClientTest, TableWritesUseTheRestConvention) {
    serve();
    await(client->installSession("r0"));
    // Each table operation gets its own canned answer by path and method.
    server.setHandler([](const RecordedRequest& r) {
        if (r.path == u"/rest/v1/staff" && r.method == "POST")
            return CannedResponse::json(201, R"([{"id":"st-9","name":"Awa"}])");
        if (r.path == u"/rest/v1/orders" && r.method == "GET")
            return CannedResponse::json(200, R"([{"id":"o1"}])");
        if (r.path == u"/rest/v1/orders") return CannedResponse::json(201, "");
        if (r.path == u"/rest/v1/rpc/change_my_pin") return CannedResponse::json(204, "");
        return CannedResponse::json(204, "");
    });

    const QJsonArray rows = await(client->select(TableQuery("orders").eq("workspace_id", "ws-1").limit(1)));
    EXPECT_EQ(rows.size(), 1);

    // upsert is a POST with on_conflict=id and a Prefer header asking to merge duplicates.
    await(client->upsert("orders", QJsonArray{QJsonObject{{"id", "o1"}, {"deleted", false}}}));
    const auto upsert = server.requestsTo("/rest/v1/orders").last();
    EXPECT_EQ(upsert.method, "POST");
    EXPECT_EQ(upsert.query, QStringLiteral("on_conflict=id"));
    EXPECT_TRUE(upsert.header("prefer").contains("resolution=merge-duplicates"));
    EXPECT_TRUE(upsert.json().isArray());

    // update sends PATCH with the query's filter as the query string and the object as body.
    await(client->update(TableQuery("orders").in("id", {"o1", "o2"}), QJsonObject{{"deleted", true}}));
    const auto patch = server.requestsTo("/rest/v1/orders").last();
    EXPECT_EQ(patch.method, "PATCH");
    EXPECT_EQ(patch.query, QStringLiteral("id=in.%28o1%2Co2%29"));
    EXPECT_EQ(patch.json().toObject().value("deleted"), QJsonValue(true));
    // An update whose query has no filter throws std::invalid_argument.
    EXPECT_THROW(await(client->update(TableQuery("orders"), QJsonObject{{"deleted", true}})),
                 std::invalid_argument);

    // insertReturning asks for return=representation and yields the stored row from the answer
    // array.
    const QJsonObject stored = await(client->insertReturning("staff", QJsonObject{{"name", "Awa"}}));
    EXPECT_EQ(stored.value("id").toString(), QStringLiteral("st-9"));
    EXPECT_EQ(server.requestsTo("/rest/v1/staff").last().header("prefer"), "return=representation");

    const QJsonValue none =
        await(client->rpc("change_my_pin", QJsonObject{{"p_hash", "h"}, {"p_salt", "s"}}));
    // A 204 with an empty body yields a null value.
    EXPECT_TRUE(none.isNull());
    const auto rpc = server.requestsTo("/rest/v1/rpc/change_my_pin").last();
    // rpc calls carry the session's access token like the other requests.
    EXPECT_EQ(rpc.header("authorization"), "Bearer a1");
    EXPECT_EQ(rpc.json().toObject().value("p_salt").toString(), QStringLiteral("s"));
}

TEST_F(BackendClientTest, TableErrorsCarryTheServiceFields) {
    serve();
    await(client->installSession("r0"));
    // A 403 carrying the service's error fields.
    server.setHandler([](const RecordedRequest&) {
        return CannedResponse::json(403,
                                    R"({"code":"42501","message":"autre maquis","details":"d","hint":"h"})");
    });
    try {
        await(client->upsert("orders", QJsonArray{}));
        FAIL() << "expected a TableError";
    } catch (const TableError& e) {
        // status, code, message and details are copied from the answer.
        EXPECT_EQ(e.status(), 403);
        EXPECT_EQ(e.code(), QStringLiteral("42501"));
        EXPECT_EQ(e.message(), QStringLiteral("autre maquis"));
        EXPECT_EQ(e.details(), QStringLiteral("d"));
    }
    server.setHandler(
        [](const RecordedRequest&) { return CannedResponse::json(502, "<html>bad gateway</html>"); });
    try {
        await(client->select(TableQuery("orders")));
        FAIL() << "expected a TableError";
    } catch (const TableError& e) {
        // With no readable body, the message falls back to a text holding the status.
        EXPECT_EQ(e.message(), QStringLiteral("Erreur serveur (502)."));
    }
}
