#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rovix::server {

// Decides whether a text may be stored as a player's game-data document: one flat JSON object of the record's
// members with their types and ranges. Unknown and repeated members are refused, so what the game reads back
// is exactly what was checked.
class GameDocumentValidator {
public:
    static constexpr std::size_t kMaxBytes = 16 * 1024;
    static constexpr int kItemSlots = 15;
    static constexpr long long kMinLevel = 1;
    static constexpr long long kMaxLevel = 99;
    // Counts are signed 32-bit in the game.
    static constexpr long long kMaxCount = 2147483647;

    // Empty when the document is valid; otherwise the reason, naming the member but never its value.
    static std::string problem(std::string_view document);
};

} // namespace rovix::server
