// The decoded answer envelope of the game server.
#include "data/Request.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Hands each input, zero bytes included, to Request::parseEnvelope and ignores the results, so a
// run fails only by crashing or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int result = 0;
    std::string message;
    ResponseRows rows;
    bool hasData = false;
    Request::parseEnvelope(std::string(reinterpret_cast<const char*>(data), size), result, message, rows,
                           hasData);
    return 0;
}
