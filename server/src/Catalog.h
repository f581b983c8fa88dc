#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace rovix::server {

// The item catalog the game fetches with "getBaseInappInfo": up to 15 entries, one per slot, turned into the
// rows the game reads (every member a JSON string, in slot order).
//
// The file is a JSON object {"items": [...]}; each item has "index" (slot 0..14), "id" (product id) and
// "type" (0 link, 1 continue, 2 battery, 3 skin) and may have "display", "free", "infinity" (booleans) and
// "count", "continue_count" (integers of 0 or more). Anything else is an error, so a misspelt member is
// caught at start.
class Catalog {
public:
    static constexpr int kSlots = 15;

    static std::optional<Catalog> load(const std::string& path, std::string& error);
    static std::optional<Catalog> parse(std::string_view text, std::string& error);

    // Rows of {"index", "id", "display", "free", "type", "infinity", "continue_count", "count"}.
    const nlohmann::ordered_json& rows() const { return _rows; }
    std::size_t size() const { return _rows.size(); }

private:
    nlohmann::ordered_json _rows = nlohmann::ordered_json::array();
};

} // namespace rovix::server
