#pragma once

#include <string>

namespace sovaliko::cloud {

// Random tokens, digests and the PIN hash shared with the till.
class Crypto {
public:
    static std::string randomBytes(size_t count);
    static std::string sha256Hex(const std::string& data);
    static std::string base64Url(const std::string& bytes, bool padded);
    // 32 random bytes as URL-safe Base64 without padding: access, refresh and device tokens.
    static std::string newToken();
    // Digits drawn without modulo bias, for one-time codes.
    static std::string randomDigits(size_t count);
    static std::string randomFrom(const std::string& alphabet, size_t count);
    // Lower-case hex SHA-256 of salt, ":" and PIN: the till computes the same.
    static std::string hashPin(const std::string& pin, const std::string& salt);
    // 16 random bytes, URL-safe Base64 with padding (24 characters).
    static std::string newPinSalt();
    // Compares without leaking where the texts differ.
    static bool constantTimeEquals(const std::string& a, const std::string& b);
};

} // namespace sovaliko::cloud
