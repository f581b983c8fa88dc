#pragma once

#include "Storage.h"

#include <string>
#include <vector>

namespace rovix::server {

// The HTML of the leaderboard page: one table per mode, in mode order. Names are escaped.
class LeaderboardPage {
public:
    static std::string render(const std::vector<std::vector<LeaderboardEntry>>& modes);
    static std::string escapeHtml(const std::string& text);
};

} // namespace rovix::server
