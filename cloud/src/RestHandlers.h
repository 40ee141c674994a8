/*
 * Declares the /rest/v1 entry points. table and rpc each take a Request carrying the HTTP method,
 * the table or procedure name, the raw query string, the body, the bearer token and the Prefer
 * header, and return a Response with a status, a body and a Content-Range value. The private
 * helpers take an open PgConnection, a Caller and a catalog table with its parsed RestQuery.
 */
#pragma once

#include "Caller.h"
#include "ConnectionPool.h"
#include "PageMemory.h"
#include "PgConnection.h"
#include "RestQuery.h"

#include <string>

namespace sovaliko::cloud {

// Tables and procedures under /rest/v1, always within the caller's workspace.
class RestHandlers {
public:
    struct Request {
        std::string method;
        std::string table; // or the procedure name for rpc
        std::string rawQuery;
        std::string body;
        std::string bearer;
        std::string prefer;
    };
    struct Response {
        int status = 200;
        std::string body;
        std::string contentRange;
    };

    // Only a reference is kept, so the pool must outlive this handler.
    explicit RestHandlers(ConnectionPool& pool) : pool_(pool) {}

    Response table(const Request& request);
    Response rpc(const Request& request);

    PageMemory& pageMemory() { return memory_; }

private:
    struct Preferences {
        bool representation = false;
        bool mergeDuplicates = false;
        bool countExact = false;
    };
    // Static, so parsing the Prefer header into these three flags reads no handler state.
    static Preferences preferences(const std::string& header);

    Caller requireSession(PgConnection& db, const std::string& bearer);
    Response select(PgConnection& db, const Caller& caller, const TableCatalog::Table& table,
                    const RestQuery& query, const Preferences& prefer);
    Response insert(PgConnection& db, const Caller& caller, const TableCatalog::Table& table,
                    const RestQuery& query, const std::string& body, const Preferences& prefer);
    Response update(PgConnection& db, const Caller& caller, const TableCatalog::Table& table,
                    const RestQuery& query, const std::string& body, const Preferences& prefer);

    ConnectionPool& pool_;
    // Owned by the handler and handed out by reference through pageMemory().
    PageMemory memory_;
};

} // namespace sovaliko::cloud
