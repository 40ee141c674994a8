#pragma once

#include <stdexcept>
#include <string>

namespace sovaliko::cloud {

// A statement that PostgreSQL refused, with the parts of its report that callers branch on.
class PgError : public std::runtime_error {
public:
    PgError(std::string sqlState, const std::string& message, std::string detail = {}, std::string hint = {})
        : std::runtime_error(message), sqlState_(std::move(sqlState)), detail_(std::move(detail)),
          hint_(std::move(hint)) {}

    const std::string& sqlState() const { return sqlState_; }
    const std::string& detail() const { return detail_; }
    const std::string& hint() const { return hint_; }

private:
    std::string sqlState_;
    std::string detail_;
    std::string hint_;
};

} // namespace sovaliko::cloud
