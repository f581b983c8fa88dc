#include "PlayerAuthorizer.h"

#include "BearerToken.h"
#include "Crypto.h"

namespace rovix::server {

Lookup PlayerAuthorizer::authorize(const httplib::Request& request, Player& player,
                                   std::string& reason) const {
    const std::size_t headers = request.get_header_value_count("Authorization");
    if (headers == 0) {
        reason = "sign-in required";
        return Lookup::Missing;
    }
    const std::string token =
        headers == 1 ? BearerToken::fromHeader(request.get_header_value("Authorization")) : "";
    if (token.empty()) {
        reason = "malformed authorization";
        return Lookup::Missing;
    }
    const Lookup found = _storage.playerOfToken(sha256Hex(token), player);
    if (found == Lookup::Missing)
        reason = "unknown or retired token";
    else if (found == Lookup::Failed)
        reason = "storage failure";
    return found;
}

} // namespace rovix::server
