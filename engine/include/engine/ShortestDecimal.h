#pragma once

#include <string>

namespace engine {

// The shortest decimal text that reads back as the same value (1.2f → "1.2", not "1.2000000476837158"),
// as std::to_chars writes it. Standard libraries without floating-point to_chars (the web build's) get the
// shortest "%.Ng" text that reads back, which can differ in form ("1.2e+06" for 1200000) but never in value.
std::string shortestDecimal(double value);
std::string shortestDecimal(float value);

// The whole text as a floating-point number, as std::from_chars reads it: no spaces, no '+', no hex.
bool parseDecimal(const std::string& text, float& number);

} // namespace engine
