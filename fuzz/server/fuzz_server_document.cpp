// The game-data document of a save: any text must be answered with a verdict, never a crash, and a document
// found valid must be a flat JSON object.

#include "GameDocumentValidator.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view document(reinterpret_cast<const char*>(data), size);
    if (!rovix::server::GameDocumentValidator::problem(document).empty())
        return 0;
    const auto parsed = nlohmann::json::parse(document.begin(), document.end(), nullptr, false);
    if (!parsed.is_object())
        __builtin_trap();
    for (const auto& member : parsed.items()) {
        if (member.value().is_structured())
            __builtin_trap();
    }
    return 0;
}
