// Feeds arbitrary bytes to the property-list reader and walks whatever it returns, converting every
// value to every kind: nothing may crash, leak or read out of bounds.
#include "engine/Log.h"
#include "engine/PropertyList.h"

#include <cstddef>
#include <cstdint>

namespace {

size_t walk(const engine::Value& value, int depth) {
    size_t seen = 1;
    (void)value.asBool();
    (void)value.asInt();
    (void)value.asFloat();
    (void)value.asString();
    for (const engine::Value& item : value.asValueVector())
        seen += walk(item, depth + 1);
    for (const auto& [key, item] : value.asValueMap())
        seen += key.size() + walk(item, depth + 1);
    return seen;
}

} // namespace

// The reader logs every malformed input; here the log is silent so that the fuzzer's output stays
// readable (this target is built without the engine's Log.cpp).
void engine::log(const char*, ...) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ValueMap map;
    if (engine::PropertyList::parse(data, size, "fuzz input", map))
        walk(engine::Value(std::move(map)), 0);
    return 0;
}
