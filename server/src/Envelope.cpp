/*
 * Puts the result into JSON that keeps its members in the order they are set, then encodes the
 * dumped text.
 */
#include "Envelope.h"

#include <openssl/evp.h>

namespace rovix::server {

std::string Envelope::encode(ResultCode code, const std::string& message,
                             const nlohmann::ordered_json& rows) {
    nlohmann::ordered_json envelope;
    envelope["resultCode"] = std::to_string(static_cast<int>(code));
    envelope["resultMessage"] = message;
    envelope["data"] = rows;
    return encodeBase64(envelope.dump());
}

std::string encodeBase64(std::string_view bytes) {
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock writes but does not count: 4 bytes need 8 + 1. The resize drops it.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

} // namespace rovix::server
