/*
 * Builds the JSON endpoints' answers, and notes an error's reason in the request log so that the
 * log shows what the client was told.
 */
#include "JsonReply.h"

#include "RequestLog.h"

namespace rovix::server {

void replyJson(httplib::Response& response, const nlohmann::json& value) {
    response.status = 200;
    response.set_content(value.dump(), "application/json");
}

void replyError(httplib::Response& response, int status, const std::string& reason) {
    RequestLog::note("(" + reason + ")");
    response.status = status;
    response.set_content(nlohmann::json{{"error", reason}}.dump(), "application/json");
}

} // namespace rovix::server
