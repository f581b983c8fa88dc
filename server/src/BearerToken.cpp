/*
 * Makes session tokens and picks them out of a header, judging by shape alone.
 */
#include "BearerToken.h"

#include "Crypto.h"

#include <strings.h>

namespace rovix::server {

namespace {

constexpr std::size_t kTokenBytes = 32;

} // namespace

std::string BearerToken::create() {
    return randomHex(kTokenBytes);
}

std::string BearerToken::fromHeader(const std::string& authorization) {
    static const std::string scheme = "Bearer ";
    // Exactly 7 + 64 = 71 characters; the scheme's letter case does not matter.
    if (authorization.size() != scheme.size() + 2 * kTokenBytes ||
        strncasecmp(authorization.c_str(), scheme.c_str(), scheme.size()) != 0)
        return {};
    const std::string token = authorization.substr(scheme.size());
    for (const char c : token) {
        // Upper-case hex is refused, so a token has one spelling.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return {};
    }
    return token;
}

} // namespace rovix::server
