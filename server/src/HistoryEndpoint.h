#pragma once

#include "PlayerAuthorizer.h"
#include "Storage.h"

#include <httplib.h>

namespace rovix::server {

// Each player's last saves, so that a stale save from another device loses nothing for good:
// - GET /api/history with the player's token lists the kept revisions, newest first;
// - POST /api/restore with the token and {"revision": "<id>"} makes that revision the current document again
//   (a save like any other: the document it replaces is kept in turn).
class HistoryEndpoint {
public:
    explicit HistoryEndpoint(Storage& storage) : _storage(storage), _authorizer(storage) {}

    void list(const httplib::Request& request, httplib::Response& response);
    void restore(const httplib::Request& request, httplib::Response& response,
                 const httplib::ContentReader& reader);

private:
    Storage& _storage;
    PlayerAuthorizer _authorizer;
};

} // namespace rovix::server
