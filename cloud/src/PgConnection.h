#pragma once

#include "PgResult.h"

#include <optional>
#include <string>
#include <vector>

struct pg_conn;

namespace sovaliko::cloud {

using PgParams = std::vector<std::optional<std::string>>;

// One libpq connection. Every value reaches the server as a bound parameter; the SQL text only
// ever holds names from the service's own fixed lists.
class PgConnection {
public:
    explicit PgConnection(const std::string& connectionString);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    PgResult exec(const std::string& sql, const PgParams& params = {});
    // Several statements in one text, without parameters (migrations).
    void execScript(const std::string& sql);
    bool isHealthy() const;
    void reset();

private:
    void prepareSession();
    PgResult check(pg_result* result);

    pg_conn* conn_ = nullptr;
};

} // namespace sovaliko::cloud
