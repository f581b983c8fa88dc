/*
 * Leads from the Authorization header to a player in three layers: tokenHash reads the header,
 * authorize looks the hash up, and authorizeOrRefuse turns a failure into an HTTP answer. The
 * reason is set by the layer that fails and passed outward.
 */
#include "PlayerAuthorizer.h"

#include "BearerToken.h"
#include "Crypto.h"
#include "JsonReply.h"

namespace rovix::server {

std::optional<std::string> PlayerAuthorizer::tokenHash(const httplib::Request& request, std::string& reason) {
    const std::size_t headers = request.get_header_value_count("Authorization");
    if (headers == 0) {
        reason = "sign-in required";
        return std::nullopt;
    }
    // Several Authorization headers count as malformed, since choosing one would be arbitrary; the
    // empty string carries that to the test below.
    const std::string token =
        headers == 1 ? BearerToken::fromHeader(request.get_header_value("Authorization")) : "";
    if (token.empty()) {
        reason = "malformed authorization";
        return std::nullopt;
    }
    return sha256Hex(token);
}

Lookup PlayerAuthorizer::authorize(const httplib::Request& request, Player& player,
                                   std::string& reason) const {
    const auto hash = tokenHash(request, reason);
    // The reason is already set, and storage is not asked.
    if (!hash)
        return Lookup::Missing;
    const Lookup found = _storage.playerOfToken(*hash, player);
    if (found == Lookup::Missing)
        reason = "unknown or retired token";
    else if (found == Lookup::Failed)
        reason = "storage failure";
    return found;
}

bool PlayerAuthorizer::authorizeOrRefuse(const httplib::Request& request, httplib::Response& response,
                                         Player& player) const {
    std::string reason;
    const Lookup found = authorize(request, player, reason);
    if (found == Lookup::Found)
        return true;
    // A failed lookup says nothing about the token, so it gets 503, not 401.
    replyError(response, found == Lookup::Failed ? 503 : 401, reason);
    return false;
}

} // namespace rovix::server
