/*
 * Exception carrying the HTTP status, code, details and hint of a refused table request, with the
 * message kept as what(). The handlers write empty details or hint as JSON null.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace sovaliko::cloud {

// A refused table request, answered as {"code","message","details","hint"}.
class RestError : public std::runtime_error {
public:
    RestError(int status, std::string code, const std::string& message, std::string details = {},
              std::string hint = {})
        : std::runtime_error(message), status_(status), code_(std::move(code)), details_(std::move(details)),
          hint_(std::move(hint)) {}

    int status() const { return status_; }
    const std::string& code() const { return code_; }
    const std::string& details() const { return details_; }
    const std::string& hint() const { return hint_; }

private:
    int status_;
    std::string code_;
    std::string details_;
    std::string hint_;
};

} // namespace sovaliko::cloud
