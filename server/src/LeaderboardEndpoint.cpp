#include "LeaderboardEndpoint.h"

#include "HttpBody.h"
#include "JsonReply.h"
#include "LeaderboardPage.h"
#include "RequestLog.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace rovix::server {

namespace {

// A run gains its distance once a second, by what its speed covers in that second, in single precision; the
// speed never passes 200 km/h. A run lasts as long as the player avoids a crash (a continue carries on with
// the distance reached), so the rules alone bound it only where a single-precision sum stops growing, near a
// million km. The server takes a day of driving without a crash at top speed as the longest run anyone plays.
constexpr float kTopSpeedKmh = 200;
constexpr int kLongestRunSeconds = 24 * 60 * 60;

} // namespace

double LeaderboardEndpoint::maxDistanceKm() {
    // Summed as the game sums it, whose rounding runs a little ahead of the exact product.
    static const double longest = [] {
        float distance = 0;
        for (int second = 0; second < kLongestRunSeconds; ++second)
            distance = distance + kTopSpeedKmh * 0.277778f / 1000;
        return static_cast<double>(distance);
    }();
    return longest;
}

void LeaderboardEndpoint::submit(const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& reader) {
    std::string body;
    if (!readBodyOrRefuse(request, reader, response, body))
        return;
    Player player;
    if (!_authorizer.authorizeOrRefuse(request, response, player))
        return;
    const nlohmann::json sent = nlohmann::json::parse(body, nullptr, false);
    const bool shaped = sent.is_object() && sent.contains("mode") && sent["mode"].is_number_integer() &&
                        sent.contains("distance") && sent["distance"].is_number();
    const long long mode = shaped ? sent["mode"].get<long long>() : -1;
    const double distance = shaped ? sent["distance"].get<double>() : -1;
    if (mode < 0 || mode >= kModes || !std::isfinite(distance) || distance < 0) {
        replyError(response, 400, "expected {\"mode\": 0..2, \"distance\": kilometres of 0 or more}");
        return;
    }
    if (distance > maxDistanceKm()) {
        char longest[32];
        std::snprintf(longest, sizeof longest, "%.2f", maxDistanceKm());
        replyError(response, 400,
                   std::string("distance is longer than any run can reach (") + longest + " km)");
        return;
    }
    const auto best = _storage.recordDistance(player.id, static_cast<int>(mode), distance);
    if (!best) {
        replyError(response, 503, "storage failure");
        return;
    }
    RequestLog::note("player=" + std::to_string(player.id) + " mode=" + std::to_string(mode));
    replyJson(response, {{"mode", mode}, {"best", *best}});
}

void LeaderboardEndpoint::top(const httplib::Request& request, httplib::Response& response) {
    const std::string mode = request.get_param_value("mode");
    // Exactly one character from '0' to '2' passes, so a missing parameter (an empty string), "01"
    // and "3" are refused, and the subtraction below gives a valid mode.
    if (mode.size() != 1 || mode[0] < '0' || mode[0] >= '0' + kModes) {
        replyError(response, 400, "mode must be 0, 1 or 2");
        return;
    }
    const auto entries = _storage.topDistances(mode[0] - '0', kTopEntries);
    if (!entries) {
        replyError(response, 503, "storage failure");
        return;
    }
    nlohmann::json rows = nlohmann::json::array();
    // Ranks follow the row order, so equal distances still get different ranks.
    int rank = 0;
    for (const LeaderboardEntry& entry : *entries)
        rows.push_back({{"rank", ++rank}, {"playerName", entry.playerName}, {"distance", entry.distance}});
    replyJson(response, {{"mode", mode[0] - '0'}, {"entries", rows}});
}

void LeaderboardEndpoint::page(const httplib::Request&, httplib::Response& response) {
    std::vector<std::vector<LeaderboardEntry>> modes;
    // A list's position in the vector is its mode. Skipping a failed one would move later modes
    // under the wrong heading, so one failure refuses the whole page.
    for (int mode = 0; mode < kModes; ++mode) {
        auto entries = _storage.topDistances(mode, kTopEntries);
        if (!entries) {
            response.status = 503;
            response.set_content("The leaderboards are not available now.\n", "text/plain");
            return;
        }
        modes.push_back(std::move(*entries));
    }
    // The page has no scripts and loads nothing: a name that slipped past escaping could still do nothing.
    response.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    response.set_content(LeaderboardPage::render(modes), "text/html; charset=utf-8");
}

} // namespace rovix::server
