#pragma once

#include "PlayerAuthorizer.h"
#include "Storage.h"

#include <httplib.h>

namespace rovix::server {

// The best distance of each player per mode (0 easy, 1 normal, 2 hard):
// - POST /leaderboard with a token and {"mode": 0..2, "distance": km} keeps the better of old and new;
// - GET /api/leaderboard?mode=N answers the top entries as JSON;
// - GET /leaderboards is a small page of the top entries of every mode.
class LeaderboardEndpoint {
public:
    static constexpr int kModes = 3;
    static constexpr int kTopEntries = 20;
    // The longest distance a run can reach, in km; a larger figure is a broken or forged submission.
    static double maxDistanceKm();

    explicit LeaderboardEndpoint(Storage& storage) : _storage(storage), _authorizer(storage) {}

    void submit(const httplib::Request& request, httplib::Response& response,
                const httplib::ContentReader& reader);
    void top(const httplib::Request& request, httplib::Response& response);
    void page(const httplib::Request& request, httplib::Response& response);

private:
    Storage& _storage;
    PlayerAuthorizer _authorizer;
};

} // namespace rovix::server
