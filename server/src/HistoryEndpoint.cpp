/*
 * Serves the list of a player's kept revisions and the restoring of one of them. Both paths turn
 * the request's token into a player first and pass that player's id to each storage call, so a
 * request reaches only its own player's revisions. Ids go out as strings and come back through
 * revisionId, where 0 stands for no usable id. The stored document changes only in restore, after
 * the body, the token and the id have all passed.
 */
#include "HistoryEndpoint.h"

#include "HttpBody.h"
#include "JsonReply.h"
#include "RequestLog.h"

#include <ctime>
#include <nlohmann/json.hpp>

namespace rovix::server {

namespace {

// Seconds since 1970 as 2026-12-24T09:40:00Z.
std::string utcTime(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // Fills the caller's own struct, where gmtime would share one static buffer between requests
    // handled at the same time.
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// A revision id as the list gives it, a string of digits, or as a plain number; 0 when it is neither.
std::int64_t revisionId(const nlohmann::json& body) {
    // The key must be known to exist before the lookup below: operator[] on a const object has no
    // defined result for a missing key.
    if (!body.is_object() || !body.contains("revision"))
        return 0;
    const nlohmann::json& value = body["revision"];
    // A parsed negative number is not unsigned, so -5 falls through to the string test and gives
    // 0. Values above INT64_MAX give 0 too instead of wrapping to a negative id.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= INT64_MAX ? static_cast<std::int64_t>(value.get<std::uint64_t>())
                                                       : 0;
    if (!value.is_string())
        return 0;
    const std::string text = value.get<std::string>();
    // Eighteen digits stay below INT64_MAX (about 9.2e18), so stoll cannot throw; "007" gives 7,
    // while "-7" and "7a" give 0.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoll(text);
}

} // namespace

void HistoryEndpoint::list(const httplib::Request& request, httplib::Response& response) {
    Player player;
    if (!_authorizer.authorizeOrRefuse(request, response, player))
        return;
    const auto revisions = _storage.history(player.id);
    // No value means the read failed; a player without revisions has an empty list, answered with
    // 200.
    if (!revisions) {
        replyError(response, 503, "storage failure");
        return;
    }
    nlohmann::json rows = nlohmann::json::array();
    for (const Revision& revision : *revisions) {
        rows.push_back({{"revision", std::to_string(revision.id)},
                        {"savedAt", utcTime(revision.savedAt)},
                        {"document", revision.document}});
    }
    RequestLog::note("player=" + std::to_string(player.id));
    replyJson(response, {{"playerId", std::to_string(player.id)}, {"revisions", rows}});
}

void HistoryEndpoint::restore(const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& reader) {
    std::string body;
    if (!readBodyOrRefuse(request, reader, response, body))
        return;
    Player player;
    if (!_authorizer.authorizeOrRefuse(request, response, player))
        return;
    // With exceptions off, broken JSON parses to a discarded value, which is no object, so it ends
    // in the same 400 as a missing id.
    const std::int64_t revision = revisionId(nlohmann::json::parse(body, nullptr, false));
    if (revision <= 0) {
        replyError(response, 400, "expected {\"revision\": \"<id from /api/history>\"}");
        return;
    }
    std::string document;
    const Lookup restored = _storage.restore(player.id, revision, document);
    if (restored != Lookup::Found) {
        // Another player's revision is answered as one that does not exist.
        replyError(response, restored == Lookup::Missing ? 404 : 503,
                   restored == Lookup::Missing ? "no such revision" : "storage failure");
        return;
    }
    RequestLog::note("player=" + std::to_string(player.id) + " revision=" + std::to_string(revision));
    replyJson(response, {{"revision", std::to_string(revision)}, {"document", document}});
}

} // namespace rovix::server
