/*
 * Static helpers that normalise and check text typed by users: trimming, lower-casing logins,
 * checking fixed-length digit strings, reducing phone numbers to bare digits, masking them and
 * counting UTF-8 characters. None of them keeps state.
 */
#include "InputRules.h"

#include <regex>

namespace sovaliko::cloud {

std::string InputRules::trim(const std::string& text) {
    const char* spaces = " \t\r\n\f\v";
    size_t first = text.find_first_not_of(spaces);
    // An empty or all-blank text has no non-blank character and becomes empty; otherwise last is
    // at least first.
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(spaces);
    return text.substr(first, last - first + 1);
}

std::string InputRules::normalizeLogin(const std::string& text) {
    std::string out = trim(text);
    // Only ASCII letters are lowered; the bytes of multi-byte UTF-8 characters pass unchanged.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool InputRules::isValidLogin(const std::string& normalLogin) {
    // Three to thirty characters in all, the first a lower-case letter or digit: "ab" fails, "a.b"
    // passes.
    static const std::regex pattern("^[a-z0-9][a-z0-9._-]{2,29}$");
    return std::regex_match(normalLogin, pattern);
}

bool InputRules::isDigits(const std::string& text, size_t length) {
    if (text.size() != length) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<std::string> InputRules::normalizePhone(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits.push_back(c);
    // Example: "0707 12 34 56" gives 10 digits and becomes "2250707123456"; "00 33 1 23 45 67 89"
    // first loses its "00".
    if (digits.rfind("00", 0) == 0) digits.erase(0, 2);
    if (digits.size() == 10) digits = "225" + digits;
    if (digits.size() < 8 || digits.size() > 15) return std::nullopt;
    return digits;
}

std::string InputRules::maskPhone(const std::string& normalPhone) {
    if (normalPhone.size() < 5) return "+" + normalPhone;
    std::string out = "+" + normalPhone.substr(0, 3);
    for (size_t i = 3; i + 2 < normalPhone.size(); ++i)
        out += "\u2022";
    return out + normalPhone.substr(normalPhone.size() - 2);
}

size_t InputRules::length(const std::string& utf8) {
    size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

} // namespace sovaliko::cloud
