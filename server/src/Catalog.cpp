/*
 * Reads the item catalog from JSON and turns it into the rows the game expects, ordered by slot.
 * load reads the file and passes its text to parse, which checks the document, has rowOf check and
 * convert each item, and refuses repeated ids and slots. The first problem ends the work: the
 * result is empty and error holds the reason, with the item's position and the file's path added
 * on the way out.
 */
#include "Catalog.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace rovix::server {

namespace {

using Json = nlohmann::json;

constexpr std::size_t kMaxIdLength = 128;

// An absent member gives the fallback; an empty result means the member is wrong and error is set.
std::optional<long long> integerMember(const Json& item, const char* name, long long low, long long high,
                                       long long fallback, std::string& error) {
    const auto it = item.find(name);
    if (it == item.end())
        return fallback;
    // A number such as 5.0 is refused, as it is not stored as an integer. One too large for long
    // long wraps when converted: 18446744073709551615 reads as -1, which falls below a low bound
    // of 0.
    if (!it->is_number_integer() || it->get<long long>() < low || it->get<long long>() > high) {
        error = std::string("\"") + name + "\" must be an integer from " + std::to_string(low) + " to " +
                std::to_string(high);
        return std::nullopt;
    }
    return it->get<long long>();
}

std::optional<bool> flagMember(const Json& item, const char* name, std::string& error) {
    const auto it = item.find(name);
    if (it == item.end())
        return false;
    if (!it->is_boolean()) {
        error = std::string("\"") + name + "\" must be true or false";
        return std::nullopt;
    }
    return it->get<bool>();
}

std::string flagText(bool value) {
    return value ? "1" : "0";
}

// One catalog item as the game's row; nothing, with the reason in error, when the item is not well-formed.
std::optional<nlohmann::ordered_json> rowOf(const Json& item, std::string& error) {
    if (!item.is_object()) {
        error = "is not an object";
        return std::nullopt;
    }
    static const std::set<std::string> known{"index", "id",       "type",  "display",
                                             "free",  "infinity", "count", "continue_count"};
    // Unknown names are refused because a misspelt optional member would otherwise silently take
    // its default.
    for (const auto& member : item.items()) {
        if (known.count(member.key()) == 0) {
            error = "unknown member \"" + member.key() + "\"";
            return std::nullopt;
        }
    }
    const auto idIt = item.find("id");
    if (idIt == item.end() || !idIt->is_string() || idIt->get<std::string>().empty() ||
        idIt->get<std::string>().size() > kMaxIdLength) {
        error = "\"id\" must be a product id of 1 to " + std::to_string(kMaxIdLength) + " characters";
        return std::nullopt;
    }
    // Checked here because integerMember would let a missing index or type pass as 0.
    if (item.find("index") == item.end() || item.find("type") == item.end()) {
        error = "\"index\" and \"type\" are required";
        return std::nullopt;
    }
    // Each step runs only if the one before gave a value, so error keeps the first reason and
    // testing the last result covers them all. The conditions ask whether a value is there, not
    // what it is: an index of 0 or a false flag goes on.
    const auto index = integerMember(item, "index", 0, Catalog::kSlots - 1, 0, error);
    const auto type = index ? integerMember(item, "type", 0, 3, 0, error) : std::nullopt;
    const auto count = type ? integerMember(item, "count", 0, 1000000, 0, error) : std::nullopt;
    const auto continues = count ? integerMember(item, "continue_count", 0, 1000000, 0, error) : std::nullopt;
    const auto display = continues ? flagMember(item, "display", error) : std::nullopt;
    const auto free = display ? flagMember(item, "free", error) : std::nullopt;
    const auto infinity = free ? flagMember(item, "infinity", error) : std::nullopt;
    if (!infinity)
        return std::nullopt;

    // Numbers and flags all become text: a count of 5 is written "5" and a true flag "1".
    nlohmann::ordered_json row;
    row["index"] = std::to_string(*index);
    row["id"] = idIt->get<std::string>();
    row["display"] = flagText(*display);
    row["free"] = flagText(*free);
    row["type"] = std::to_string(*type);
    row["infinity"] = flagText(*infinity);
    row["continue_count"] = std::to_string(*continues);
    row["count"] = std::to_string(*count);
    return row;
}

} // namespace

std::optional<Catalog> Catalog::load(const std::string& path, std::string& error) {
    std::error_code ignored;
    std::ifstream file(path, std::ios::binary);
    // Opening a directory can succeed on Linux, so the stream's own state is not enough. The
    // error_code form keeps the check from throwing.
    if (!std::filesystem::is_regular_file(path, ignored) || !file) {
        error = "catalog " + path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    auto catalog = parse(text.str(), error);
    if (!catalog)
        error = "catalog " + path + ": " + error;
    return catalog;
}

std::optional<Catalog> Catalog::parse(std::string_view text, std::string& error) {
    const Json document = Json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    const auto items = document.is_object() ? document.find("items") : document.end();
    if (!document.is_object() || items == document.end() || !items->is_array()) {
        error = "expected an object with an \"items\" array";
        return std::nullopt;
    }
    // Indexes run from 0 to kSlots - 1, so more items than that could not all have a slot of their
    // own.
    if (items->empty() || items->size() > kSlots) {
        error = "\"items\" must hold 1 to " + std::to_string(kSlots) + " items";
        return std::nullopt;
    }
    // The map sorts by slot, so items listed with indexes 2, 0, 1 end up as rows 0, 1, 2.
    std::map<int, nlohmann::ordered_json> bySlot;
    std::set<std::string> ids;
    for (std::size_t i = 0; i < items->size(); ++i) {
        std::string reason;
        auto row = rowOf((*items)[i], reason);
        const std::string where = "item " + std::to_string(i) + ": ";
        if (!row) {
            error = where + reason;
            return std::nullopt;
        }
        // The text was written by rowOf from a checked integer, so the conversion cannot fail.
        const int slot = std::stoi((*row)["index"].get<std::string>());
        if (!ids.insert((*row)["id"].get<std::string>()).second) {
            error = where + "product id \"" + (*row)["id"].get<std::string>() + "\" is used twice";
            return std::nullopt;
        }
        // The message uses slot and not the row, which may already have been moved from when
        // emplace refuses it.
        if (!bySlot.emplace(slot, std::move(*row)).second) {
            error = where + "slot " + std::to_string(slot) + " is used twice";
            return std::nullopt;
        }
    }
    Catalog catalog;
    for (auto& [slot, row] : bySlot)
        catalog._rows.push_back(std::move(row));
    return catalog;
}

} // namespace rovix::server
