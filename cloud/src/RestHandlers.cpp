/*
 * Serves table and procedure requests in a PostgREST-like form. table looks the table up in
 * TableCatalog, authenticates the bearer, parses the query string and Prefer header, and hands
 * over to select, insert or update; rpc serves only change_my_pin. Every statement is limited to
 * the caller's workspace and every value is bound with an explicit cast. RestError and PgError
 * both become JSON bodies with code, message, details and hint; the status of a PgError is chosen
 * from its SQLSTATE. select uses PageMemory to continue pages ordered by change by key instead of
 * by offset.
 */
#include "RestHandlers.h"

#include "InputRules.h"
#include "PgError.h"
#include "RestError.h"
#include "SessionAuthority.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>
#include <set>

namespace sovaliko::cloud {

namespace {

using json = nlohmann::json;

RestError forbiddenWorkspace() {
    return RestError(403, "42501", "row belongs to another workspace",
                     "Every row must belong to the workspace of the session.");
}

RestError badBody(const std::string& message) {
    return RestError(400, "PGRST102", message);
}

// Names come from TableCatalog; quoting keeps their case and lets reserved words be used as names.
std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// The placeholder number is the vector size after the push: with the workspace id already at $1,
// the first filter becomes "$2::" followed by its column's type.
std::string placeholder(PgParams& params, std::string value, TableCatalog::Type type) {
    params.push_back(std::move(value));
    return "$" + std::to_string(params.size()) + "::" + TableCatalog::sqlType(type);
}

// " AND …" for every filter of the query; values are bound, never spliced into the text.
std::string whereFilters(const TableCatalog::Table& table, const RestQuery& query, PgParams& params) {
    std::string sql;
    for (const auto& filter : query.filters) {
        const auto* column = table.find(filter.column);
        std::string target = "t." + quoted(column->name);
        switch (filter.op) {
        case RestQuery::Op::Eq:
            sql += " AND " + target + " = " + placeholder(params, filter.values[0], column->type);
            break;
        case RestQuery::Op::Gte:
            sql += " AND " + target + " >= " + placeholder(params, filter.values[0], column->type);
            break;
        case RestQuery::Op::In: {
            // An empty list matches nothing; "IN ()" is not valid SQL, so a plain false is
            // written.
            if (filter.values.empty()) {
                sql += " AND false";
                break;
            }
            sql += " AND " + target + " IN (";
            for (size_t i = 0; i < filter.values.size(); ++i)
                sql += (i ? ", " : "") + placeholder(params, filter.values[i], column->type);
            sql += ")";
            break;
        }
        }
    }
    return sql;
}

// For columns {id, name}: json_build_object('id', t."id", 'name', t."name")::text. select and
// update read it as text, while insert keeps json so json_agg can collect it.
std::string jsonOfRow(const std::vector<std::string>& columns, bool asText = true) {
    std::string sql = "json_build_object(";
    for (size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", '" : "'") + columns[i] + "', t." + quoted(columns[i]);
    return sql + (asText ? ")::text" : ")");
}

// Each row is already JSON text, so the array is built by joining; no rows gives "[]".
std::string joinRows(const PgResult& rows) {
    std::string out = "[";
    for (int i = 0; i < rows.rows(); ++i) {
        if (i) out += ',';
        out += rows.text(i, 0);
    }
    return out + "]";
}

RestHandlers::Response fromPgError(const PgError& e) {
    const std::string& state = e.sqlState();
    int status = 500;
    // Example: 23505 gives 409, 23502 (class 23) gives 400, 40P01 gives 503; a state in none of
    // these lists stays 500.
    if (state == "23505" || state == "23503")
        status = 409;
    else if (state.rfind("22", 0) == 0 || state.rfind("23", 0) == 0 || state == "21000" || state == "42703" ||
             state == "42804")
        status = 400;
    else if (state == "42501")
        status = 403;
    else if (state == "40001" || state == "40P01" || state.rfind("08", 0) == 0 || state == "57014")
        status = 503;
    json body{{"code", state},
              {"message", e.what()},
              {"details", e.detail().empty() ? json(nullptr) : json(e.detail())},
              {"hint", e.hint().empty() ? json(nullptr) : json(e.hint())}};
    return {status, body.dump(), {}};
}

} // namespace

// Items are split on commas and trimmed; a later return= item overrides an earlier one and unknown
// items are ignored.
RestHandlers::Preferences RestHandlers::preferences(const std::string& header) {
    Preferences prefer;
    size_t start = 0;
    // The <= bound also visits the empty item after a trailing comma; the break ends the loop
    // after the last item.
    while (start <= header.size()) {
        size_t comma = header.find(',', start);
        std::string item = InputRules::trim(
            header.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (item == "return=representation")
            prefer.representation = true;
        else if (item == "return=minimal")
            prefer.representation = false;
        else if (item == "resolution=merge-duplicates")
            prefer.mergeDuplicates = true;
        else if (item == "count=exact")
            prefer.countExact = true;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return prefer;
}

Caller RestHandlers::requireSession(PgConnection& db, const std::string& bearer) {
    auto auth = SessionAuthority::authenticate(db, bearer);
    // A revoked device gets its own code; any other non-live status gets the generic session
    // error.
    if (auth.status == SessionAuthority::Status::DeviceRevoked)
        throw RestError(401, "device_unlinked", "Cet appareil a été retiré du maquis.");
    if (auth.status != SessionAuthority::Status::Live)
        throw RestError(401, "unauthorized", "Session expirée : reconnecte-toi.");
    return auth.caller;
}

RestHandlers::Response RestHandlers::table(const Request& request) {
    try {
        const auto* table = TableCatalog::find(request.table);
        if (!table) throw RestError(404, "42P01", "relation \"" + request.table + "\" does not exist");
        auto db = pool_.acquire();
        // Callers without a session learn nothing, not even whether their query would parse.
        Caller caller = requireSession(*db, request.bearer);
        auto query = RestQuery::parse(*table, RestQuery::parseQueryString(request.rawQuery));
        auto prefer = preferences(request.prefer);
        if (request.method == "GET") return select(*db, caller, *table, query, prefer);
        if (request.method != "POST" && request.method != "PATCH")
            throw RestError(405, "PGRST117", "method " + request.method + " is not supported here");
        // Staff rows may be read by anyone with a session but written only by a manager.
        if (table->isStaff && !caller.isManager())
            throw RestError(403, "42501", "only a manager may change staff", {}, "Réservé au gérant.");
        if (request.method == "POST") return insert(*db, caller, *table, query, request.body, prefer);
        return update(*db, caller, *table, query, request.body, prefer);
    } catch (const RestError& e) {
        json body{{"code", e.code()},
                  {"message", e.what()},
                  {"details", e.details().empty() ? json(nullptr) : json(e.details())},
                  {"hint", e.hint().empty() ? json(nullptr) : json(e.hint())}};
        return {e.status(), body.dump(), {}};
    } catch (const PgError& e) {
        return fromPgError(e);
    }
}

RestHandlers::Response RestHandlers::select(PgConnection& db, const Caller& caller,
                                            const TableCatalog::Table& table, const RestQuery& query,
                                            const Preferences& prefer) {
    // $1 is always the workspace id, so filter placeholders start at $2.
    PgParams params{caller.workspaceId};
    std::string where = " WHERE t.workspace_id = $1::uuid" + whereFilters(table, query, params);

    std::string memoryKey;
    std::optional<PageMemory::Position> resume;
    // Positions are kept only for queries ordered by change; the key joins table, session and
    // query signature.
    if (query.orderedByChange()) {
        // Per session: another reader's position may lie behind this reader's and skip rows.
        memoryKey = table.name + '\x1f' + caller.sessionId + '\x1f' + query.signature();
        // The first page (offset 0) never looks up a position.
        if (query.offset > 0) resume = memory_.find(memoryKey, query.offset);
    }

    std::string sql = "SELECT " + jsonOfRow(query.select) + ", t.updated_at::text, t.id::text FROM " +
                      quoted(table.name) + " t" + where;
    if (resume) {
        // Continue where the previous page of this query ended instead of skipping rows again.
        const char* cmp = query.order[0].descending ? " < " : " > ";
        params.push_back(resume->updatedAt);
        std::string a = "$" + std::to_string(params.size()) + "::timestamptz";
        params.push_back(resume->id);
        std::string b = "$" + std::to_string(params.size()) + "::uuid";
        sql += " AND (t.updated_at, t.id)" + std::string(cmp) + "(" + a + ", " + b + ")";
    }
    sql += " ORDER BY ";
    if (query.order.empty()) sql += "t.id";
    for (size_t i = 0; i < query.order.size(); ++i) {
        const auto& term = query.order[i];
        sql += (i ? ", t." : "t.") + quoted(term.column) + (term.descending ? " DESC" : " ASC");
        if (term.nullsFirst) sql += *term.nullsFirst ? " NULLS FIRST" : " NULLS LAST";
    }
    // When resuming, the key condition already passes the earlier rows, so no OFFSET is added.
    if (!resume && query.offset > 0) sql += " OFFSET " + std::to_string(query.offset);
    sql += " LIMIT " + std::to_string(query.limit);

    auto rows = db.exec(sql, params);
    // The last row's position is stored under the offset the next page will ask for: offset 0 with
    // 50 rows is stored under 50.
    if (!memoryKey.empty() && rows.rows() > 0) {
        int last = rows.rows() - 1;
        // Columns 1 and 2 are the updated_at and id texts added after the JSON column.
        memory_.remember(memoryKey, query.offset + rows.rows(), {rows.text(last, 1), rows.text(last, 2)},
                         query.order[0].descending);
    }
    Response response{200, joinRows(rows), {}};
    std::string total = "*";
    // The count repeats the filters with its own parameters and without the resume condition, so
    // it covers every matching row.
    if (prefer.countExact) {
        PgParams countParams{caller.workspaceId};
        std::string countWhere = " WHERE t.workspace_id = $1::uuid" + whereFilters(table, query, countParams);
        total =
            db.exec("SELECT count(*) FROM " + quoted(table.name) + " t" + countWhere, countParams).text(0, 0);
    }
    response.contentRange = rows.rows() == 0
                                ? "*/" + total
                                : std::to_string(query.offset) + "-" +
                                      std::to_string(query.offset + rows.rows() - 1) + "/" + total;
    return response;
}

RestHandlers::Response RestHandlers::insert(PgConnection& db, const Caller& caller,
                                            const TableCatalog::Table& table, const RestQuery& query,
                                            const std::string& body, const Preferences& prefer) {
    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded()) throw badBody("body is not valid JSON");
    // A single object is treated as a one-row array.
    if (parsed.is_object()) parsed = json::array({parsed});
    if (!parsed.is_array()) throw badBody("body must be an object or an array of objects");
    // An empty array writes nothing and sends no statement.
    if (parsed.empty()) return {201, prefer.representation ? "[]" : "", {}};

    // The columns: those named by columns=, else the keys of the rows, which must all agree.
    std::vector<std::string> names = query.columns;
    if (names.empty()) {
        // Keys are compared as sets, so {"a":1,"b":2} and {"b":3,"a":4} agree.
        std::set<std::string> first;
        for (size_t i = 0; i < parsed.size(); ++i) {
            if (!parsed[i].is_object()) throw badBody("every row must be an object");
            std::set<std::string> keys;
            for (auto it = parsed[i].begin(); it != parsed[i].end(); ++it)
                keys.insert(it.key());
            if (i == 0)
                first = keys;
            else if (keys != first)
                throw badBody("All object keys must match");
        }
        names.assign(first.begin(), first.end());
    }
    std::vector<const TableCatalog::Column*> columns;
    bool hasWorkspace = false;
    for (const auto& name : names) {
        const auto* column = table.find(name);
        if (!column) throw RestError(400, "42703", "column " + table.name + "." + name + " does not exist");
        // Columns that are not writable are dropped without an error.
        if (!column->writable) continue; // updated_at: always the service's own
        if (name == "workspace_id") hasWorkspace = true;
        // A name repeated in columns= is written only once.
        if (std::find(columns.begin(), columns.end(), column) == columns.end()) columns.push_back(column);
    }
    // workspace_id is always among the written columns, whether the body names it or not.
    if (!hasWorkspace) columns.push_back(table.find("workspace_id"));

    json rows = json::array();
    for (const auto& row : parsed) {
        if (!row.is_object()) throw badBody("every row must be an object");
        json kept = json::object();
        for (const auto* column : columns) {
            if (column->name == "workspace_id") continue;
            auto it = row.find(column->name);
            // A column missing from a row is written as null.
            kept[column->name] = it == row.end() ? json(nullptr) : *it;
        }
        // A workspace_id the client sends must match the session's, compared without case; either
        // way the session's value is what gets written.
        if (hasWorkspace) {
            auto it = row.find("workspace_id");
            if (it == row.end() || !it->is_string()) throw forbiddenWorkspace();
            std::string named = it->get<std::string>();
            std::transform(named.begin(), named.end(), named.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            if (named != caller.workspaceId) throw forbiddenWorkspace();
        }
        kept["workspace_id"] = caller.workspaceId;
        rows.push_back(std::move(kept));
    }

    std::string list, source, types, updates;
    for (const auto* column : columns) {
        const std::string q = quoted(column->name);
        list += (list.empty() ? "" : ", ") + q;
        source += (source.empty() ? "x." : ", x.") + q;
        types += (types.empty() ? "" : ", ") + q + " " + TableCatalog::sqlType(column->type);
        // id identifies the conflicting row, so it is never in the update list.
        if (column->name != "id") updates += (updates.empty() ? "" : ", ") + q + " = EXCLUDED." + q;
    }
    std::vector<std::string> readable;
    for (const auto& column : table.columns)
        if (column.readable) readable.push_back(column.name);

    std::string sql = "INSERT INTO " + quoted(table.name) + " AS t (" + list + ") SELECT " + source +
                      " FROM jsonb_to_recordset($1::jsonb) AS x(" + types + ")";
    if (query.onConflictId && prefer.mergeDuplicates) {
        // When only id is written, a no-op assignment gives DO UPDATE its required SET clause.
        if (updates.empty()) updates = "\"workspace_id\" = EXCLUDED.\"workspace_id\"";
        // A row of another workspace with the same id is never touched; the count below notices it.
        sql += " ON CONFLICT (id) DO UPDATE SET " + updates + " WHERE t.workspace_id = EXCLUDED.workspace_id";
    }
    // Without return=representation each row only returns 1, enough for the count.
    sql += " RETURNING " + (prefer.representation ? jsonOfRow(readable, false) : std::string("1")) + " AS j";
    // One statement, so one round trip and atomic by itself: the guard fails it as a whole when a
    // row was not written (its id belongs to another workspace).
    sql = "WITH ins AS (" + sql + ") SELECT sovaliko_expect_rows((SELECT count(*) FROM ins), $2::bigint)" +
          (prefer.representation ? ", (SELECT coalesce(json_agg(j), '[]'::json) FROM ins)::text" : "");
    // $1 is the whole row set as JSON, $2 the number of rows expected to be written.
    auto result = db.exec(sql, {rows.dump(), std::to_string(rows.size())});
    // Column 1 holds the aggregated JSON array, present only when representation was asked for.
    return {201, prefer.representation ? result.text(0, 1) : std::string(), {}};
}

RestHandlers::Response RestHandlers::update(PgConnection& db, const Caller& caller,
                                            const TableCatalog::Table& table, const RestQuery& query,
                                            const std::string& body, const Preferences& prefer) {
    // An update without filters is refused, so it never reaches every row of the workspace.
    if (query.filters.empty()) throw RestError(400, "PGRST100", "an update needs at least one filter");
    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded()) throw badBody("body is not valid JSON");
    if (!parsed.is_object()) throw badBody("body must be an object");

    std::string sets, types;
    json kept = json::object();
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
        const auto* column = table.find(it.key());
        if (!column)
            throw RestError(400, "42703", "column " + table.name + "." + it.key() + " does not exist");
        if (!column->writable) continue;
        if (column->name == "id") throw RestError(400, "PGRST100", "id cannot change");
        // The body may name workspace_id only with the session's own value; it is checked and
        // never set.
        if (column->name == "workspace_id") {
            std::string named = it->is_string() ? it->get<std::string>() : std::string();
            std::transform(named.begin(), named.end(), named.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            if (named != caller.workspaceId) throw forbiddenWorkspace();
            continue;
        }
        const std::string q = quoted(column->name);
        sets += (sets.empty() ? "" : ", ") + q + " = x." + q;
        types += (types.empty() ? "" : ", ") + q + " " + TableCatalog::sqlType(column->type);
        kept[column->name] = *it;
    }
    // With nothing to set, no statement runs and the answer is empty.
    if (sets.empty()) return {prefer.representation ? 200 : 204, prefer.representation ? "[]" : "", {}};

    // $1 carries the new values and $2 the workspace, so filters start at $3.
    PgParams params{kept.dump(), caller.workspaceId};
    std::string where = " WHERE t.workspace_id = $2::uuid" + whereFilters(table, query, params);
    std::vector<std::string> readable;
    for (const auto& column : table.columns)
        if (column.readable) readable.push_back(column.name);
    // jsonb_to_record turns the object into one typed row x that every SET reads from.
    std::string sql = "UPDATE " + quoted(table.name) + " AS t SET " + sets +
                      " FROM jsonb_to_record($1::jsonb) AS x(" + types + ")" + where + " RETURNING " +
                      (prefer.representation ? jsonOfRow(readable) : std::string("1"));
    auto result = db.exec(sql, params);
    if (prefer.representation) return {200, joinRows(result), {}};
    return {204, {}, {}};
}

RestHandlers::Response RestHandlers::rpc(const Request& request) {
    try {
        if (request.method != "POST") throw RestError(405, "PGRST117", "procedures are called with POST");
        if (request.table != "change_my_pin")
            throw RestError(404, "42883", "function " + request.table + " does not exist");
        // Any query parameter, even an ignored one, is refused.
        if (!RestQuery::parseQueryString(request.rawQuery).empty())
            throw RestError(400, "PGRST100", "procedures take no query parameters");
        json parsed = json::parse(request.body, nullptr, false);
        if (!parsed.is_object()) throw badBody("body must be an object");
        for (auto it = parsed.begin(); it != parsed.end(); ++it)
            if (it.key() != "p_hash" && it.key() != "p_salt")
                throw RestError(400, "42883", "change_my_pin has no argument " + it.key());
        auto hash = parsed.find("p_hash");
        auto salt = parsed.find("p_salt");
        // p_hash must be exactly 64 lower-case hex characters; p_salt must be a string of 1 to 200
        // bytes.
        static const std::regex hexDigest("^[0-9a-f]{64}$");
        if (hash == parsed.end() || !hash->is_string() ||
            !std::regex_match(hash->get<std::string>(), hexDigest) || salt == parsed.end() ||
            !salt->is_string() || salt->get<std::string>().empty() || salt->get<std::string>().size() > 200)
            throw RestError(400, "22023",
                            "p_hash must be 64 lower-case hex digits and p_salt a non-empty text");
        // Unlike table, body errors are answered here before the session is checked.
        auto db = pool_.acquire();
        Caller caller = requireSession(*db, request.bearer);
        // Only the caller's own staff row in the caller's workspace is changed; the answer is 204
        // even if no row matched.
        db->exec("UPDATE staff SET pin_hash = $3, pin_salt = $4 WHERE id = $1 AND workspace_id = $2",
                 {caller.staffId, caller.workspaceId, hash->get<std::string>(), salt->get<std::string>()});
        return {204, {}, {}};
    } catch (const RestError& e) {
        json body{{"code", e.code()},
                  {"message", e.what()},
                  {"details", e.details().empty() ? json(nullptr) : json(e.details())},
                  {"hint", e.hint().empty() ? json(nullptr) : json(e.hint())}};
        return {e.status(), body.dump(), {}};
    } catch (const PgError& e) {
        return fromPgError(e);
    }
}

} // namespace sovaliko::cloud
