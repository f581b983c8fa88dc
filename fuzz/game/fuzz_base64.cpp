// Server answers are Base64 text from the network.
#include "Lib/common/UtilFunc.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    base64_decode(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
