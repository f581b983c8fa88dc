#include "HttpBody.h"

#include "HttpServer.h"
#include "JsonReply.h"

#include <cstdint>
#include <strings.h>

namespace rovix::server {

namespace {

// How much of an overlong body is read and dropped before the server stops reading it.
constexpr std::size_t kMaxDiscardedBytes = 1024 * 1024;

} // namespace

bool readBody(const httplib::Request& request, const httplib::ContentReader& reader, std::string& body,
              std::string& reason) {
    if (request.is_multipart_form_data()) {
        reason = "multipart bodies are not accepted";
        return false;
    }
    bool tooLong = false;
    std::size_t discarded = 0;
    const bool read = reader([&](const char* data, std::size_t length) {
        if (tooLong || body.size() + length > kMaxBodyBytes) {
            // Read the rest and drop it: a body left half-read would be taken for the connection's next
            // request.
            tooLong = true;
            discarded += length;
            return discarded <= kMaxDiscardedBytes;
        }
        body.append(data, length);
        return true;
    });
    // A declared length over the limit is refused by the HTTP layer before any byte arrives.
    if (tooLong || (!read && request.get_header_value<std::uint64_t>("Content-Length") > kMaxBodyBytes)) {
        reason = "the body is longer than " + std::to_string(kMaxBodyBytes) + " bytes";
        return false;
    }
    if (!read) {
        reason = "the body could not be read";
        return false;
    }
    return true;
}

bool readBodyOrRefuse(const httplib::Request& request, const httplib::ContentReader& reader,
                      httplib::Response& response, std::string& body) {
    std::string reason;
    if (readBody(request, reader, body, reason))
        return true;
    closeAfterAnswer(response);
    replyError(response, 413, reason);
    return false;
}

DeclaredLength declaredLength(const httplib::Request& request) {
    const std::size_t headers = request.get_header_value_count("Content-Length");
    const std::size_t encodings = request.get_header_value_count("Transfer-Encoding");
    // A proxy in front could take the body's end from the one and this server from the other.
    if (headers > 0 && encodings > 0)
        return DeclaredLength::Ambiguous;
    // The HTTP layer reads "chunked" alone; it would take any other coding for a body without a length.
    if (encodings > 1 ||
        (encodings == 1 && strcasecmp(request.get_header_value("Transfer-Encoding").c_str(), "chunked") != 0))
        return DeclaredLength::Unreadable;
    if (headers == 0)
        return DeclaredLength::Absent;
    // Two lengths could be read differently by a proxy in front and by this server.
    if (headers > 1)
        return DeclaredLength::Unreadable;
    const std::string text = request.get_header_value("Content-Length");
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return DeclaredLength::Unreadable;
    const std::size_t digits = text.find_first_not_of('0');
    const bool tooLong = digits != std::string::npos &&
                         (text.size() - digits > 9 || std::stoul(text.substr(digits)) > kMaxBodyBytes);
    return tooLong ? DeclaredLength::OverLimit : DeclaredLength::WithinLimit;
}

void closeAfterAnswer(httplib::Response& response) {
    response.set_header("Connection", "close");
    HttpServer::closeAfterAnswer();
}

} // namespace rovix::server
