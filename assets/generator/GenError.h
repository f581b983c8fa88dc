#pragma once

#include <stdexcept>
#include <string>

namespace assetgen {

// A problem that makes the resource tree unusable (a picture that does not fit its sheet, a missing name,
// an unreadable source). The generator stops with its message and a non-zero exit status.
class GenError : public std::runtime_error {
public:
    explicit GenError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace assetgen
