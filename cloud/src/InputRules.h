#pragma once

#include <optional>
#include <string>

namespace sovaliko::cloud {

// The identifier, PIN, code and phone rules, the same as the till applies before sending.
class InputRules {
public:
    static std::string trim(const std::string& text);
    static std::string normalizeLogin(const std::string& text);
    static bool isValidLogin(const std::string& normalLogin);
    static bool isDigits(const std::string& text, size_t length);
    // Digits only, "00" dropped, "225" before a 10-digit national number, 8 to 15 digits; else none.
    static std::optional<std::string> normalizePhone(const std::string& text);
    // "+225••••••••11": the first three and last two digits of the normal form.
    static std::string maskPhone(const std::string& normalPhone);
    // Characters (code points) of a UTF-8 text.
    static size_t length(const std::string& utf8);
};

} // namespace sovaliko::cloud
