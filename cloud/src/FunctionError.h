#pragma once

#include <stdexcept>
#include <string>

namespace sovaliko::cloud {

// A refused server-function call: the status, the machine code and the French text to show.
class FunctionError : public std::runtime_error {
public:
    FunctionError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), status_(status), code_(std::move(code)) {}

    int status() const { return status_; }
    const std::string& code() const { return code_; }

private:
    int status_;
    std::string code_;
};

} // namespace sovaliko::cloud
