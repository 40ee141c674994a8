/*
 * Wraps OpenSSL for the service's randomness, SHA-256 hex digests, URL-safe Base64 and
 * timing-independent comparison. The token, salt, code and PIN-hash helpers are thin compositions
 * of randomBytes, base64Url, randomFrom and sha256Hex, so any change to those encodings changes
 * every value derived from them.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace sovaliko::cloud {

std::string Crypto::randomBytes(size_t count) {
    std::string bytes(count, '\0');
    // Any result other than 1 throws instead of returning the zero-filled string.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("secure random source unavailable");
    return bytes;
}

std::string Crypto::sha256Hex(const std::string& data) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(2 * SHA256_DIGEST_LENGTH);
    // Each byte becomes two hex digits, high nibble first, giving 64 characters: a byte 0xA7
    // yields "a7".
    for (unsigned char byte : digest) {
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 0x0F]);
    }
    return out;
}

std::string Crypto::base64Url(const std::string& bytes, bool padded) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // Each full 3-byte group packs into 24 bits and yields four 6-bit symbols.
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned value = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        out += alphabet[(value >> 18) & 63];
        out += alphabet[(value >> 12) & 63];
        out += alphabet[(value >> 6) & 63];
        out += alphabet[value & 63];
    }
    // Leftovers: 1 byte gives 2 symbols and 2 bytes give 3, with padding filling to 4. A 32-byte
    // token ends with 2 leftover bytes, so it is 43 characters unpadded.
    size_t rest = bytes.size() - i;
    if (rest == 1) {
        unsigned value = at(i) << 16;
        out += alphabet[(value >> 18) & 63];
        out += alphabet[(value >> 12) & 63];
        if (padded) out += "==";
    } else if (rest == 2) {
        unsigned value = (at(i) << 16) | (at(i + 1) << 8);
        out += alphabet[(value >> 18) & 63];
        out += alphabet[(value >> 12) & 63];
        out += alphabet[(value >> 6) & 63];
        if (padded) out += "=";
    }
    return out;
}

std::string Crypto::newToken() {
    return base64Url(randomBytes(32), false);
}

std::string Crypto::randomFrom(const std::string& alphabet, size_t count) {
    // Rejection sampling keeps every symbol equally likely.
    const unsigned limit = 256 - (256 % alphabet.size());
    std::string out;
    while (out.size() < count) {
        // Twice the wanted count is drawn per round; the outer loop draws again if too many bytes
        // were rejected.
        for (unsigned char byte : randomBytes(count * 2)) {
            if (byte >= limit) continue;
            out.push_back(alphabet[byte % alphabet.size()]);
            if (out.size() == count) break;
        }
    }
    return out;
}

std::string Crypto::randomDigits(size_t count) {
    return randomFrom("0123456789", count);
}

std::string Crypto::hashPin(const std::string& pin, const std::string& salt) {
    return sha256Hex(salt + ":" + pin);
}

std::string Crypto::newPinSalt() {
    return base64Url(randomBytes(16), true);
}

bool Crypto::constantTimeEquals(const std::string& a, const std::string& b) {
    // Only the length comparison returns early, so timing reveals at most whether the lengths
    // differ.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace sovaliko::cloud
