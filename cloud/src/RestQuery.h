#pragma once

#include "TableCatalog.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sovaliko::cloud {

// The query string of a table request, checked against the table's columns. Anything the
// service does not understand is refused (RestError 400) rather than ignored.
class RestQuery {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    enum class Op { Eq, Gte, In };
    struct Filter {
        std::string column;
        Op op;
        std::vector<std::string> values;
    };
    struct OrderTerm {
        std::string column;
        bool descending = false;
        std::optional<bool> nullsFirst;
    };

    std::vector<std::string> select; // the readable columns to return, in order
    std::vector<Filter> filters;
    std::vector<OrderTerm> order;
    long long offset = 0;
    long long limit = MaxLimit;
    bool onConflictId = false;
    std::vector<std::string> columns; // columns= of inserts and upserts

    static constexpr long long MaxLimit = 1000;

    static RestQuery parse(const TableCatalog::Table& table, const Params& params);
    // Splits a raw query string and decodes %XX escapes ("+" stays a plus sign).
    static Params parseQueryString(const std::string& raw);
    static std::string percentDecode(const std::string& text);

    // True when the order is (updated_at, id), both the same direction: pages can continue by key.
    bool orderedByChange() const;
    // A stable text of everything but offset, for the page memory.
    std::string signature() const;
};

} // namespace sovaliko::cloud
