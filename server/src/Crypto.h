#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rovix::server {

// Lower-case hex of this many bytes from the system's secure random source; empty if it failed.
std::string randomHex(std::size_t bytes);

// Lower-case hex of the SHA-256 digest. Tokens and device ids are kept only in this form.
std::string sha256Hex(std::string_view text);

} // namespace rovix::server
