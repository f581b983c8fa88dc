#pragma once

#include "Storage.h"

#include <httplib.h>
#include <optional>
#include <string>

namespace rovix::server {

// Finds the player whose token a request carries in its Authorization header.
class PlayerAuthorizer {
public:
    explicit PlayerAuthorizer(Storage& storage) : _storage(storage) {}

    // Found: player is the token's owner. Missing: no token, a malformed one or an unknown one (reason says
    // which). Failed: the lookup itself failed.
    Lookup authorize(const httplib::Request& request, Player& player, std::string& reason) const;
    // authorize for the JSON endpoints: unless the token's player is found, answers 401 (or 503 when the
    // lookup failed) with the reason and returns false.
    bool authorizeOrRefuse(const httplib::Request& request, httplib::Response& response,
                           Player& player) const;
    // The hash under which the request's token is stored, read without asking the storage; nothing, with
    // the reason, when the request has no token or a malformed one.
    static std::optional<std::string> tokenHash(const httplib::Request& request, std::string& reason);

private:
    Storage& _storage;
};

} // namespace rovix::server
