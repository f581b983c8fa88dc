#pragma once

#include <httplib.h>
#include <string>
#include <vector>

namespace rovix::server {

// The address a request comes from, as the per-client limits count it.
class ClientAddress {
public:
    // trustedProxies: the peers (numeric addresses) whose X-Real-IP, else last X-Forwarded-For entry, names
    // the client.
    explicit ClientAddress(const std::vector<std::string>& trustedProxies);

    // The peer's address, or the client that a trusted proxy names; an IPv4 address mapped into IPv6 as the
    // IPv4 one, and an IPv6 address as its /64 network, which one subscriber usually holds whole.
    std::string of(const httplib::Request& request) const;

private:
    std::vector<std::string> _trusted;
};

} // namespace rovix::server
