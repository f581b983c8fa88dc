#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rovix::server {

// Player names and ids are shown on pages and stored with the record: at most this many characters.
constexpr std::size_t kMaxNameCharacters = 64;

// True for well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// Empty when the text is a valid name or id (valid UTF-8, at most kMaxNameCharacters characters, no control
// characters, no invisible format characters such as the text direction controls); otherwise what is wrong
// with it, for an error message.
std::string nameProblem(std::string_view text);

} // namespace rovix::server
