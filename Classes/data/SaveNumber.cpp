/*
 * Hands out rising save numbers, each the larger of the last stored number plus one and the
 * clock's milliseconds.
 */
#include "data/SaveNumber.h"

#include "engine/Clock.h"
#include "engine/UserDefault.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// Text, as the settings store's integers are 32 bits wide.
const char* const kLastNumberKey = "SAVE_NUMBER";

std::int64_t lastNumber() {
    const std::string text = engine::UserDefault::getInstance()->getStringForKey(kLastNumberKey);
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Empty, partly numeric, oversized or negative text counts as no number, leaving the clock to
    // decide.
    if (text.empty() || *end != '\0' || errno == ERANGE || value < 0)
        return 0;
    return value;
}

} // namespace

std::int64_t SaveNumber::next() {
    const std::int64_t clockFloor = static_cast<std::int64_t>(engine::Clock::now()) * 1000;
    // With 1700000000005 stored and a clock floor of 1700000000000, the result is 1700000000006.
    const std::int64_t number = std::max(lastNumber() + 1, clockFloor);
    engine::UserDefault::getInstance()->setStringForKey(kLastNumberKey, std::to_string(number));
    return number;
}
