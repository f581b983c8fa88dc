#pragma once

#include "ResultCode.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace rovix::server {

// The body of every /request.php answer: Base64 text, without line breaks, of
// {"resultCode": "<decimal>", "resultMessage": "...", "data": [rows]}.
class Envelope {
public:
    static std::string encode(ResultCode code, const std::string& message,
                              const nlohmann::ordered_json& rows = nlohmann::ordered_json::array());
};

// Standard Base64 with "=" padding and no line breaks.
std::string encodeBase64(std::string_view bytes);

} // namespace rovix::server
