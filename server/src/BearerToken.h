#pragma once

#include <string>

namespace rovix::server {

// The session tokens handed out at sign-in: 32 random bytes as 64 lower-case hex digits, sent back in
// "Authorization: Bearer <token>". Only their SHA-256 is stored.
class BearerToken {
public:
    // A fresh token; empty if the random source failed.
    static std::string create();
    // The token an Authorization header carries; empty when there is none or it is not one of ours.
    static std::string fromHeader(const std::string& authorization);
};

} // namespace rovix::server
