#pragma once

#include "Storage.h"

#include <httplib.h>

namespace rovix::server {

// POST /auth/device with {"deviceId": "...", "name": "..."}: finds or makes the device's player and answers
// {"playerId", "playerName", "token"}. The device id is the device's lasting secret and the token the
// session's; both are stored only as hashes.
class DeviceSignInEndpoint {
public:
    static constexpr std::size_t kMinDeviceIdLength = 16;
    static constexpr std::size_t kMaxDeviceIdLength = 128;

    explicit DeviceSignInEndpoint(Storage& storage) : _storage(storage) {}

    void handle(const httplib::Request& request, httplib::Response& response,
                const httplib::ContentReader& reader);

private:
    Storage& _storage;
};

} // namespace rovix::server
