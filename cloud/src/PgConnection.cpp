/*
 * Wraps one libpq connection: opening it, setting up the session, running statements and turning
 * every failed result into a PgError with SQLSTATE, message, detail and hint. exec binds
 * parameters through PQexecParams, execScript sends multi-statement text through PQexec, and both
 * pass their result through check.
 */
#include "PgConnection.h"

#include "PgError.h"

#include <libpq-fe.h>

namespace sovaliko::cloud {

namespace {
// A field absent from the report comes back as null and is turned into an empty string.
std::string field(const PGresult* result, int code) {
    const char* value = PQresultErrorField(result, code);
    return value ? value : "";
}
} // namespace

PgConnection::PgConnection(const std::string& connectionString) {
    conn_ = PQconnectdb(connectionString.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        std::string message = PQerrorMessage(conn_);
        // The failed handle is freed before throwing, and conn_ set to null so the destructor
        // skips it.
        PQfinish(conn_);
        conn_ = nullptr;
        throw PgError("08001", "connexion à PostgreSQL impossible : " + message);
    }
    prepareSession();
}

PgConnection::~PgConnection() {
    if (conn_) PQfinish(conn_);
}

void PgConnection::prepareSession() {
    // Answers carry UTC date-times; timestamps read back as text must round-trip exactly.
    exec("SET TIME ZONE 'UTC'");
    exec("SET client_min_messages TO warning");
}

bool PgConnection::isHealthy() const {
    return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

void PgConnection::reset() {
    PQreset(conn_);
    // A reset opens a new server session with default settings, so the UTC time zone and message
    // level are set again.
    if (PQstatus(conn_) == CONNECTION_OK) prepareSession();
}

PgResult PgConnection::check(PGresult* raw) {
    PgResult result(raw);
    // A null result means libpq could not even produce one, so the connection-failure state 08006
    // is used.
    if (!raw) throw PgError("08006", PQerrorMessage(conn_));
    ExecStatusType status = PQresultStatus(raw);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY) return result;
    std::string state = field(raw, PG_DIAG_SQLSTATE);
    std::string message = field(raw, PG_DIAG_MESSAGE_PRIMARY);
    if (message.empty()) message = PQerrorMessage(conn_);
    // Without a SQLSTATE the error is treated as a connection failure.
    throw PgError(state.empty() ? "08006" : state, message, field(raw, PG_DIAG_MESSAGE_DETAIL),
                  field(raw, PG_DIAG_MESSAGE_HINT));
}

PgResult PgConnection::exec(const std::string& sql, const PgParams& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params)
        values.push_back(p ? p->c_str() : nullptr);
    // No parameter types are passed, so the casts written in the SQL decide them; the final 0 asks
    // for results in text form.
    return check(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                              nullptr, nullptr, 0));
}

void PgConnection::execScript(const std::string& sql) {
    check(PQexec(conn_, sql.c_str()));
}

} // namespace sovaliko::cloud
