#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <string>

namespace rovix::server {

// Answers of the JSON endpoints: the value with status 200, or {"error": reason} with an error status.
void replyJson(httplib::Response& response, const nlohmann::json& value);
void replyError(httplib::Response& response, int status, const std::string& reason);

} // namespace rovix::server
