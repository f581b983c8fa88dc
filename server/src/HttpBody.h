#pragma once

#include <cstddef>
#include <httplib.h>
#include <string>

namespace rovix::server {

// Every body the server reads is at most this long: a game-data document is far smaller.
constexpr std::size_t kMaxBodyBytes = 16 * 1024;

// Reads a request body of at most kMaxBodyBytes into body. False, with the reason, when it is longer, is
// multipart or cannot be read; the connection should then be closed, since the rest of the body is unread.
bool readBody(const httplib::Request& request, const httplib::ContentReader& reader, std::string& body,
              std::string& reason);

// Marks the answer as the last on its connection.
void closeAfterAnswer(httplib::Response& response);

} // namespace rovix::server
