#pragma once

#include <cstddef>
#include <httplib.h>
#include <string>

namespace rovix::server {

// Every body the server reads is at most this long: a game-data document is far smaller.
constexpr std::size_t kMaxBodyBytes = 16 * 1024;

// Reads a request body of at most kMaxBodyBytes into body. False, with the reason, when it is longer, is
// multipart or cannot be read. A longer body is still read to its end (up to a megabyte), so that the
// connection's next request starts where it should.
bool readBody(const httplib::Request& request, const httplib::ContentReader& reader, std::string& body,
              std::string& reason);

// readBody for the JSON endpoints: when the body cannot be read, answers 413 with the reason and asks the
// client to close the connection. The game's endpoint answers its refusals in its envelope instead.
bool readBodyOrRefuse(const httplib::Request& request, const httplib::ContentReader& reader,
                      httplib::Response& response, std::string& body);

// What a request's Content-Length and Transfer-Encoding headers declare, judged before any of the body is
// read. Ambiguous: both at once.
enum class DeclaredLength { Absent, WithinLimit, OverLimit, Unreadable, Ambiguous };
DeclaredLength declaredLength(const httplib::Request& request);

// Closes the connection after this answer, and says so to the client.
void closeAfterAnswer(httplib::Response& response);

} // namespace rovix::server
