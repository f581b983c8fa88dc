// Strings files come from the resource tree and may hold any bytes.
#include "app/LocalizedString.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    parseStrings(reinterpret_cast<const char*>(data), size);
    return 0;
}
