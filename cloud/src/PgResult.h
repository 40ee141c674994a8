#pragma once

#include <memory>
#include <optional>
#include <string>

struct pg_result;

namespace sovaliko::cloud {

// Rows of one statement, read as text (every statement asks for text results).
class PgResult {
public:
    PgResult() = default;
    explicit PgResult(pg_result* result);

    int rows() const;
    bool isNull(int row, int column) const;
    std::string text(int row, int column) const;
    std::optional<std::string> optionalText(int row, int column) const;
    long long integer(int row, int column) const;
    bool boolean(int row, int column) const;
    bool empty() const { return rows() == 0; }

private:
    std::shared_ptr<pg_result> result_;
};

} // namespace sovaliko::cloud
