/*
 * Wraps OpenSSL's random source and SHA-256 and writes the resulting bytes as hex; when the
 * library call fails, both functions answer an empty string instead of throwing.
 */
#include "Crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <vector>

namespace rovix::server {

namespace {

std::string toHex(const unsigned char* bytes, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // The high four bits come first, so the byte 0x3A becomes "3a".
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 0x0F];
    }
    return hex;
}

} // namespace

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1)
        return {};
    return toHex(buffer.data(), buffer.size());
}

std::string sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    return toHex(digest, length);
}

} // namespace rovix::server
