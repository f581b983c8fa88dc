#pragma once

#include "ClientAddress.h"
#include "SignInLimiter.h"
#include "Storage.h"

#include <httplib.h>

namespace rovix::server {

// POST /auth/device with {"deviceId": "...", "name": "..."}: finds or makes the device's player and answers
// {"playerId", "playerName", "token"}. The device id is the device's lasting secret and the token the
// session's; both are stored only as hashes. Past the sign-ins a client address may make, answers 429.
class DeviceSignInEndpoint {
public:
    static constexpr std::size_t kMinDeviceIdLength = 16;
    static constexpr std::size_t kMaxDeviceIdLength = 128;

    DeviceSignInEndpoint(Storage& storage, const ClientAddress& clients, SignInLimiter& limiter)
        : _storage(storage), _clients(clients), _limiter(limiter) {}

    void handle(const httplib::Request& request, httplib::Response& response,
                const httplib::ContentReader& reader);

private:
    Storage& _storage;
    const ClientAddress& _clients;
    SignInLimiter& _limiter;
};

} // namespace rovix::server
