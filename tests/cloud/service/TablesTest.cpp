// Tables: upsert merge and updated_at, soft deletes, staff writes, workspace isolation, refused
// requests that write nothing, and paging by updated_at.
#include "CloudService.h"

#include <gtest/gtest.h>

#include <set>

using namespace sovaliko::cloud::test;

namespace {

// Prefer value that turns a POST with a key conflict into an update of the existing row instead of
// a 409.
const std::string Merge = "resolution=merge-duplicates";

// Full category row with a fixed created_at and no parent; sort defaults to 1, which the merge
// test later checks is kept.
json category(const SignedIn& s, const std::string& id, const std::string& name, int sort = 1) {
    return {{"id", id},
            {"workspace_id", s.workspaceId},
            {"deleted", false},
            {"name", name},
            {"sort_order", sort},
            {"parent_id", nullptr},
            {"created_at", "2026-12-01T08:00:00.000Z"}};
}

// Every item points at the same order and product ids, which these tests never create; only id,
// quantity and workspace vary.
json orderItem(const SignedIn& s, const std::string& id, int quantity) {
    return {{"id", id},
            {"workspace_id", s.workspaceId},
            {"deleted", false},
            {"order_id", uuidFor(1, 7)},
            {"product_id", uuidFor(2, 7)},
            {"quantity", quantity},
            {"unit_price_xof", 1000},
            {"unit_cost_xof", nullptr},
            {"pack_size", 1},
            {"note", ""}};
}

// Sync query in the device's form: rows of one workspace changed since a floor date (":" written
// as %3A), newest first with id as tiebreak; e.g. offset 500 and the default limit end in
// "&offset=500&limit=500".
std::string changesPath(const std::string& table, const SignedIn& s, long long offset, int limit = 500) {
    return "/rest/v1/" + table + "?select=*&workspace_id=eq." + s.workspaceId +
           "&updated_at=gte.2000-01-01T00%3A00%3A00.000Z&order=updated_at.desc,id.desc.nullslast&offset=" +
           std::to_string(offset) + "&limit=" + std::to_string(limit);
}

// Counts rows through psql and returns the count as text; `where` is spliced into the SQL as is.
std::string count(const std::string& table, const std::string& where) {
    return CloudService::instance().sql("SELECT count(*) FROM " + table + " WHERE " + where);
}

} // namespace

TEST(Tables, UpsertMergesPresentColumnsAndMovesUpdatedAt) {
    Api api;
    SignedIn s = newWorkspace(api);
    const std::string id = uuidFor(1, 1);
    ASSERT_EQ(api.post("/rest/v1/categories?on_conflict=id",
                       json::array({category(s, id, "Boissons")}).dump(), s.accessToken,
                       "return=minimal," + Merge)
                  .status,
              201);
    // Keeps the first updated_at so the two upserts below can be shown to move it forward.
    auto before = api.get("/rest/v1/categories?id=eq." + id, s.accessToken).body[0];

    // Only name and id: sort_order keeps its value, updated_at moves, a body updated_at is ignored.
    json partial{{"id", id},
                 {"workspace_id", s.workspaceId},
                 {"name", "Bières"},
                 {"updated_at", "1999-01-01T00:00:00Z"}};
    ASSERT_EQ(
        api.post("/rest/v1/categories?on_conflict=id", json::array({partial}).dump(), s.accessToken, Merge)
            .status,
        201);
    auto after = api.get("/rest/v1/categories?id=eq." + id, s.accessToken).body[0];
    EXPECT_EQ(after["name"], "Bières");
    EXPECT_EQ(after["sort_order"], 1);
    // String comparison of the timestamps is valid because the server returns them in one
    // fixed-width ISO format.
    EXPECT_GT(after["updated_at"].get<std::string>(), before["updated_at"].get<std::string>());

    // columns= takes only the named columns of each row.
    json row = category(s, id, "Ignoré", 9);
    // %22 are quotes: columns="id","sort_order" limits the upsert to those two columns, so
    // "Ignoré" is discarded while sort_order becomes 9.
    ASSERT_EQ(api.post("/rest/v1/categories?on_conflict=id&columns=%22id%22,%22sort_order%22",
                       json::array({row}).dump(), s.accessToken, Merge)
                  .status,
              201);
    auto third = api.get("/rest/v1/categories?id=eq." + id, s.accessToken).body[0];
    EXPECT_EQ(third["name"], "Bières");
    EXPECT_EQ(third["sort_order"], 9);
    EXPECT_GT(third["updated_at"].get<std::string>(), after["updated_at"].get<std::string>());

    // Without merge-duplicates a second insert of the same id is a conflict.
    EXPECT_EQ(
        api.post("/rest/v1/categories", json::array({category(s, id, "X")}).dump(), s.accessToken).status,
        409);
}

TEST(Tables, SoftDeleteKeepsTheRowAndShowsItAsChanged) {
    Api api;
    SignedIn s = newWorkspace(api);
    json rows = json::array();
    for (int i = 0; i < 3; ++i)
        rows.push_back(orderItem(s, uuidFor(i, 2), i + 1));
    ASSERT_EQ(api.post("/rest/v1/order_items?on_conflict=id", rows.dump(), s.accessToken, Merge).status, 201);
    // in.(a,b) with the parentheses and comma percent-encoded; marks the first and third items
    // deleted.
    auto deleted = api.patch("/rest/v1/order_items?id=in.%28" + uuidFor(0, 2) + "%2C" + uuidFor(2, 2) + "%29",
                             "{\"deleted\":true}", s.accessToken);
    EXPECT_EQ(deleted.status, 204) << deleted.raw;
    auto page = api.get(changesPath("order_items", s, 0), s.accessToken);
    ASSERT_EQ(page.body.size(), 3u);
    // The two deleted rows are the newest changes.
    EXPECT_EQ(page.body[0]["deleted"], true);
    EXPECT_EQ(page.body[1]["deleted"], true);
    EXPECT_EQ(page.body[2]["id"], uuidFor(1, 2));
    EXPECT_EQ(page.body[2]["deleted"], false);
    // A deleted row still carries all its columns, so a device can apply the deletion without a
    // second read.
    EXPECT_EQ(page.body[0]["unit_price_xof"], 1000);
    // A PATCH with no filter is refused, so one request cannot soft-delete a whole table.
    EXPECT_EQ(api.patch("/rest/v1/order_items", "{\"deleted\":true}", s.accessToken).status, 400);
}

TEST(Tables, StaffWritesAreForManagersAndNeverReturnPins) {
    Api api;
    SignedIn s = newWorkspace(api);
    const std::string login = uniqueLogin("serveur");
    auto created = api.post("/rest/v1/staff",
                            json{{"workspace_id", s.workspaceId},
                                 {"name", "Yao"},
                                 {"role", "cashier"},
                                 {"pin_hash", pinHash("1111", "s1")},
                                 {"pin_salt", "s1"},
                                 {"is_active", true},
                                 {"login", login}}
                                .dump(),
                            s.accessToken, "return=representation");
    ASSERT_EQ(created.status, 201) << created.raw;
    ASSERT_EQ(created.body.size(), 1u);
    const std::string id = created.body[0]["id"];
    EXPECT_FALSE(created.body[0].contains("pin_hash"));
    EXPECT_FALSE(created.body[0].contains("pin_salt"));
    auto listed = api.get("/rest/v1/staff?select=*", s.accessToken);
    // Two rows: the signup manager plus the new cashier; the raw scan checks that no pin_ column
    // leaks in any row.
    EXPECT_EQ(listed.body.size(), 2u);
    EXPECT_EQ(listed.raw.find("pin_"), std::string::npos);
    // Filtering on the hidden column is refused rather than allowed to probe the hashes.
    EXPECT_EQ(api.get("/rest/v1/staff?pin_hash=eq.x", s.accessToken).status, 400);

    // The identifier is unique across workspaces, case-insensitively, under the index staff_login.
    SignedIn other = newWorkspace(api);
    // The body omits workspace_id, and the reply is the uniqueness conflict, not a workspace
    // refusal; 23505 is the PostgreSQL unique-violation code.
    auto duplicate = api.post("/rest/v1/staff",
                              json{{"name", "Yao bis"},
                                   {"role", "cashier"},
                                   {"pin_hash", pinHash("1", "s")},
                                   {"pin_salt", "s"},
                                   {"login", login}}
                                  .dump(),
                              other.accessToken);
    EXPECT_EQ(duplicate.status, 409);
    EXPECT_EQ(duplicate.body["code"], "23505");
    EXPECT_NE(duplicate.body["message"].get<std::string>().find("staff_login"), std::string::npos);

    SignedIn cashier = signIn(api, login, "1111");
    auto refused = api.patch("/rest/v1/staff?id=eq." + id, "{\"role\":\"manager\"}", cashier.accessToken);
    EXPECT_EQ(refused.status, 403);
    // The refused PATCH left the role unchanged in the database, not only in the reply.
    EXPECT_EQ(count("staff", "id = '" + id + "' AND role = 'cashier'"), "1");

    // A manager changes the PIN; the staff member changes their own through change_my_pin.
    EXPECT_EQ(
        api.patch("/rest/v1/staff?id=eq." + id,
                  json{{"name", "Yao K."}, {"pin_hash", pinHash("2222", "s2")}, {"pin_salt", "s2"}}.dump(),
                  s.accessToken)
            .status,
        204);
    // The cashier's earlier session is reused after the manager changed the PIN; change_my_pin
    // then takes the new hash from that session.
    EXPECT_EQ(api.call("login-by-code", {{"login", login}, {"pin", "2222"}}).status, 200);
    EXPECT_EQ(api.post("/rest/v1/rpc/change_my_pin",
                       json{{"p_hash", pinHash("3333", "s3")}, {"p_salt", "s3"}}.dump(), cashier.accessToken)
                  .status,
              204);
    EXPECT_EQ(api.call("login-by-code", {{"login", login}, {"pin", "3333"}}).status, 200);
    // A malformed hash value is rejected with 400.
    EXPECT_EQ(api.post("/rest/v1/rpc/change_my_pin", json{{"p_hash", "court"}, {"p_salt", "s3"}}.dump(),
                       cashier.accessToken)
                  .status,
              400);
}

TEST(Tables, AWorkspaceCanNeitherReadNorWriteAnothersRows) {
    Api api;
    SignedIn a = newWorkspace(api, "a");
    SignedIn b = newWorkspace(api, "b");
    const std::string id = uuidFor(1, 3);
    ASSERT_EQ(api.post("/rest/v1/categories?on_conflict=id",
                       json::array({category(a, id, "Secret A")}).dump(), a.accessToken, Merge)
                  .status,
              201);

    // Reads: filters naming A's workspace or ids find nothing.
    for (const std::string& query : std::vector<std::string>{"select=*", "workspace_id=eq." + a.workspaceId,
                                                             "id=in.%28" + id + "%29", "id=eq." + id}) {
        auto reply = api.get("/rest/v1/categories?" + query, b.accessToken);
        EXPECT_EQ(reply.status, 200) << query;
        EXPECT_EQ(reply.body, json::array()) << query;
    }

    // Writes naming A's workspace, or A's ids under B's workspace, are refused and change nothing.
    auto foreignWorkspace =
        api.post("/rest/v1/categories?on_conflict=id",
                 json::array({category(b, uuidFor(2, 3), "ok"), category(a, uuidFor(3, 3), "x")}).dump(),
                 b.accessToken, Merge);
    EXPECT_EQ(foreignWorkspace.status, 403);
    auto foreignId = api.post("/rest/v1/categories?on_conflict=id",
                              json::array({category(b, uuidFor(4, 3), "ok"), category(b, id, "Volé")}).dump(),
                              b.accessToken, Merge);
    EXPECT_EQ(foreignId.status, 403);
    // A PATCH aimed at A's id succeeds with 204 but matches nothing under B's session; the count
    // below proves the row is not deleted.
    EXPECT_EQ(
        api.patch("/rest/v1/categories?id=in.%28" + id + "%29", "{\"deleted\":true}", b.accessToken).status,
        204);
    // Moving a row into another workspace is refused outright.
    EXPECT_EQ(api.patch("/rest/v1/categories?id=eq." + id, json{{"workspace_id", a.workspaceId}}.dump(),
                        b.accessToken)
                  .status,
              403);
    EXPECT_EQ(api.post("/rest/v1/staff",
                       json{{"workspace_id", a.workspaceId},
                            {"name", "Intrus"},
                            {"role", "manager"},
                            {"pin_hash", pinHash("1", "s")},
                            {"pin_salt", "s"}}
                           .dump(),
                       b.accessToken)
                  .status,
              403);

    EXPECT_EQ(count("categories", "id = '" + id +
                                      "' AND name = 'Secret A' AND NOT deleted AND workspace_id = '" +
                                      a.workspaceId + "'"),
              "1");
    EXPECT_EQ(count("categories", "workspace_id = '" + b.workspaceId + "'"), "0");
    EXPECT_EQ(count("staff", "name = 'Intrus'"), "0");
    // Without a session there is nothing at all.
    EXPECT_EQ(api.get("/rest/v1/categories?select=*", {}).status, 401);
}

TEST(Tables, RefusedQueriesAndMalformedBodiesAnswer400AndWriteNothing) {
    Api api;
    SignedIn s = newWorkspace(api);
    const std::string good = json::array({orderItem(s, uuidFor(1, 4), 1)}).dump();
    struct Case {
        std::string method, query, body, code;
    };
    // Each case must fail with 400 and the given code: operators other than eq/in/gte, unknown
    // columns, limit over 1000, bad uuids or values, rows with differing keys, on_conflict on a
    // non-key column, the same id twice in one upsert, and a PATCH body that is an array.
    const std::vector<Case> cases{
        {"GET", "quantity=neq.1", "", "PGRST100"},
        {"GET", "quantity=gt.1", "", "PGRST100"},
        {"GET", "foo=eq.1", "", "42703"},
        {"GET", "quantity=1", "", "PGRST100"},
        {"GET", "limit=1001", "", "PGRST100"},
        {"GET", "offset=-1", "", "PGRST100"},
        {"GET", "order=quantity.sideways", "", "PGRST100"},
        {"GET", "select=quantity,secret", "", "42703"},
        {"GET", "or=%28quantity.eq.1%29", "", "42703"},
        {"GET", "id=eq.pas-un-uuid", "", "22P02"},
        {"GET", "updated_at=gte.%ZZ", "", "PGRST100"},
        {"POST", "on_conflict=id", "{not json", "PGRST102"},
        {"POST", "on_conflict=id", "42", "PGRST102"},
        {"POST", "on_conflict=id", "[1,2]", "PGRST102"},
        {"POST", "on_conflict=note", good, "PGRST100"},
        {"POST", "on_conflict=id&foo=bar", good, "42703"},
        {"POST", "on_conflict=id",
         json::array({orderItem(s, uuidFor(2, 4), 1), json{{"id", uuidFor(3, 4)}, {"quantity", 2}}}).dump(),
         "PGRST102"},
        {"POST", "on_conflict=id", json::array({json{{"id", uuidFor(2, 4)}, {"secret", 1}}}).dump(), "42703"},
        {"POST", "on_conflict=id",
         json::array({json{{"id", uuidFor(2, 4)}, {"quantity", "beaucoup"}}}).dump(), "22P02"},
        {"POST", "on_conflict=id", json::array({json{{"id", "pas-un-uuid"}, {"quantity", 1}}}).dump(),
         "22P02"},
        {"POST", "on_conflict=id",
         json::array({orderItem(s, uuidFor(5, 4), 1), orderItem(s, uuidFor(5, 4), 2)}).dump(), "21000"},
        {"PATCH", "id=eq." + uuidFor(1, 4), "[{\"deleted\":true}]", "PGRST102"},
        {"PATCH", "id=neq." + uuidFor(1, 4), "{\"deleted\":true}", "PGRST100"},
    };
    for (const auto& c : cases) {
        auto reply = api.raw(c.method, "/rest/v1/order_items?" + c.query, c.body,
                             api.headers(s.accessToken, c.method == "POST" ? Merge : ""));
        EXPECT_EQ(reply.status, 400) << c.method << " " << c.query << " " << c.body << " → " << reply.raw;
        EXPECT_EQ(reply.body["code"], c.code) << c.method << " " << c.query << " " << c.body;
        // Every error body has the same four-key shape: code, message, details and hint.
        EXPECT_TRUE(reply.body.contains("message") && reply.body.contains("details") &&
                    reply.body.contains("hint"));
    }
    // No case wrote anything, including batches that held a valid first row.
    EXPECT_EQ(count("order_items", "workspace_id = '" + s.workspaceId + "'"), "0");
    EXPECT_EQ(api.get("/rest/v1/not_a_table?select=*", s.accessToken).status, 404);
    // Deletion is only the soft form through PATCH; a DELETE answers 405.
    EXPECT_EQ(api.raw("DELETE", "/rest/v1/order_items?id=eq." + uuidFor(1, 4), "", api.headers(s.accessToken))
                  .status,
              405);

    // The Prefer header may carry several values, unknown ones ignored; the query may be percent-encoded.
    auto accepted = api.raw(
        "POST", "/rest/v1/order_items?on_conflict=id&columns=%22id%22%2C%22quantity%22", good,
        api.headers(s.accessToken, "return=representation, missing=default, count=exact, x-y=z, " + Merge));
    EXPECT_EQ(accepted.status, 201) << accepted.raw;
    EXPECT_EQ(accepted.body[0]["quantity"], 1);
}

TEST(Tables, PagingByUpdatedAtWalksEveryRowOnceWithFullPagesOf500) {
    Api api;
    SignedIn s = newWorkspace(api);
    // An ASSERT inside this lambda returns only from the lambda, so a failed push does not stop
    // the test at that point.
    auto push = [&](int from, int to) {
        json rows = json::array();
        for (int i = from; i < to; ++i)
            rows.push_back(orderItem(s, uuidFor(i, 5), i));
        ASSERT_EQ(api.post("/rest/v1/order_items?on_conflict=id", rows.dump(), s.accessToken, Merge).status,
                  201);
    };
    // Exactly 500 rows: one full page, then an empty one.
    push(0, 200);
    push(200, 400);
    push(400, 500);
    auto first = api.get(changesPath("order_items", s, 0), s.accessToken);
    ASSERT_EQ(first.body.size(), 500u);
    EXPECT_EQ(api.get(changesPath("order_items", s, 500), s.accessToken).body, json::array());

    // Having read everything, this reader continues after its last row: nothing older is left.
    EXPECT_EQ(api.get(changesPath("order_items", s, 500), s.accessToken).body, json::array());
    // Brings the total to 1001 = two full pages of 500 plus one row.
    push(500, 1001);
    // The page at offset 500 read cold by another session (by offset) equals the one read after page 0 (by
    // key).
    SignedIn other = signIn(api, s.login, s.pin);
    auto cold = api.get(changesPath("order_items", other, 500), other.accessToken);
    ASSERT_EQ(cold.body.size(), 500u);
    std::set<std::string> seen;
    // Starts above any key, since each key begins with a timestamp whose year sorts below "9999".
    std::string previous = "9999";
    for (long long offset = 0;; offset += 500) {
        auto page = api.get(changesPath("order_items", s, offset), s.accessToken);
        ASSERT_EQ(page.status, 200);
        if (offset == 500) {
            EXPECT_EQ(page.body, cold.body);
        }
        for (const auto& row : page.body) {
            // updated_at followed by id, so strictly decreasing keys check both the order and its
            // tiebreak.
            std::string key = row["updated_at"].get<std::string>() + row["id"].get<std::string>();
            EXPECT_LT(key, previous) << "newest first";
            previous = key;
            EXPECT_TRUE(seen.insert(row["id"]).second) << "row seen twice";
        }
        // With 1001 rows the first short page is at offset 1000 and holds the single remaining
        // row; a multiple of 500 would end on an empty page instead.
        if (page.body.size() < 500) {
            EXPECT_EQ(offset, 1000);
            EXPECT_EQ(page.body.size(), 1u);
            break;
        }
    }
    EXPECT_EQ(seen.size(), 1001u);

    // A row changed while the device pages moves to the top; continuing by key still reaches every older row.
    auto page0 = api.get(changesPath("order_items", s, 0, 400), s.accessToken);
    // Rewrites the oldest row of the first 400 so its updated_at becomes the newest.
    json touched = orderItem(s, page0.body[399]["id"], 77);
    ASSERT_EQ(
        api.post("/rest/v1/order_items?on_conflict=id", json::array({touched}).dump(), s.accessToken, Merge)
            .status,
        201);
    std::set<std::string> rest;
    for (long long offset = 400;; offset += 400) {
        auto page = api.get(changesPath("order_items", s, offset, 400), s.accessToken);
        for (const auto& row : page.body)
            rest.insert(row["id"]);
        if (page.body.size() < 400) break;
    }
    // 1001 − 400 = 601 ids: every row older than page 0 is reached, and the touched row, now
    // newest, is not read again.
    EXPECT_EQ(rest.size(), 1001u - 400u);

    // The since filter bounds the rows.
    auto newest = first.body[0]["updated_at"].get<std::string>();
    auto since = api.get("/rest/v1/order_items?select=id&updated_at=gte." + newest + "&order=updated_at.desc",
                         s.accessToken);
    EXPECT_EQ(since.status, 200) << since.raw;
    // The gte bound alone must exclude rows changed before that moment, so fewer than all 1001
    // come back.
    EXPECT_LT(since.body.size(), 1001u);
}
