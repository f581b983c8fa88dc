/*
 * Writes a finite number in few digits that still read back to the same value, and parses text
 * only if all of it is a number. Both use <charconv> where the library supports it, and snprintf
 * with strtod or strtof elsewhere.
 */
#include "engine/ShortestDecimal.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

#if !defined(__cpp_lib_to_chars)
template <class T> std::string shortestByPrecision(T value, T (*read)(const char*, char**)) {
    char text[40];
    // Seventeen significant digits are enough to restore any finite double; 0.1 already stops at
    // one.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
        if (read(text, nullptr) == value)
            break;
    }
    return text;
}
#endif

template <class Number> std::string shortest(Number value, Number (*parse)(const char*, char**)) {
#if defined(__cpp_lib_to_chars)
    (void)parse;
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
#else
    return shortestByPrecision<Number>(value, parse);
#endif
}

} // namespace

std::string shortestDecimal(double value) {
    return shortest<double>(value, std::strtod);
}

std::string shortestDecimal(float value) {
    return shortest<float>(value, std::strtof);
}

bool parseDecimal(const std::string& text, float& number) {
    if (text.empty())
        return false;
#if defined(__cpp_lib_to_chars)
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, number);
    return result.ec == std::errc() && result.ptr == end;
#else
    const char first = text[0];
    // strtof accepts leading blanks, a plus sign and hex, which from_chars does not, so they are
    // refused first.
    if (first == '+' || std::strchr(" \t\n\v\f\r", first) || text.find_first_of("xX") != std::string::npos)
        return false;
    // strtof leaves errno alone on success, so an older ERANGE must be wiped.
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (errno == ERANGE || end != text.c_str() + text.size())
        return false;
    number = value;
    return true;
#endif
}

} // namespace engine
