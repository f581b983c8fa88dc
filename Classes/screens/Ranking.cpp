/*
 * Holds one ranking entry and converts it to and from a line of text with four parts. Reading is
 * strict: a wrong number of parts, a part that is not wholly a number or a value out of range
 * rejects the entire entry. Writing rounds, so a distance of 5.678 comes back as 5.68.
 */
#include "screens/Ranking.h"

#include "Lib/common/UtilFunc.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

Ranking* Ranking::allocObject(int ranking, float speed, float distance, int mode) {
    auto* entry = new Ranking();
    entry->initObject(ranking, speed, distance, mode);
    return engine::autoreleased(entry);
}

void Ranking::initObject(int ranking, float speed, float distance, int mode) {
    _ranking = ranking;
    _speed = speed;
    _distance = distance;
    _mode = mode;
}

std::string Ranking::toStoredText() const {
    return formatString("%d|%.01f|%.02f|%d", _ranking, static_cast<double>(_speed),
                        static_cast<double>(_distance), _mode);
}

namespace {

// A whole part of the text read as a finite number.
std::optional<double> numberOf(const std::string& part) {
    // strtod would leave end on the closing zero of an empty text, and the part would pass as 0.
    if (part.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(part.c_str(), &end);
    if (*end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

Ranking* Ranking::fromStoredText(const std::string& text) {
    // Starts with one part so that back() is valid at the first character. "1|200.0|5.00|" still
    // splits into four parts, the last one empty, and numberOf rejects it.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == '|')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    if (parts.size() != 4)
        return nullptr;
    std::optional<double> numbers[4];
    for (size_t i = 0; i < 4; ++i)
        if (!(numbers[i] = numberOf(parts[i])))
            return nullptr;
    // Beyond these the numbers do not fit the entry's fields or the table's digits.
    if (std::fabs(*numbers[0]) > 1e9 || std::fabs(*numbers[1]) > 1e6 || std::fabs(*numbers[2]) > 1e9 ||
        std::fabs(*numbers[3]) > 1e9)
        return nullptr;
    // The limit of 1e9 keeps both casts within a 32-bit int. A fraction is cut off: a position of
    // 1.9 becomes 1.
    return allocObject(static_cast<int>(*numbers[0]), static_cast<float>(*numbers[1]),
                       static_cast<float>(*numbers[2]), static_cast<int>(*numbers[3]));
}
