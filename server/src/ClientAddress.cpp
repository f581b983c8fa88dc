#include "ClientAddress.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>

namespace rovix::server {

namespace {

std::string trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    const std::size_t end = text.find_last_not_of(" \t");
    return begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
}

// The address in its canonical form, an IPv4 address mapped into IPv6 as the IPv4 one; as its /64 network
// when asked for an IPv6 one. Empty when the text is not an address.
std::string canonical(const std::string& text, bool asNetwork) {
    in_addr v4{};
    in6_addr v6{};
    char out[INET6_ADDRSTRLEN];
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1)
        return inet_ntop(AF_INET, &v4, out, sizeof out);
    if (inet_pton(AF_INET6, text.c_str(), &v6) != 1)
        return "";
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        std::memcpy(&v4, v6.s6_addr + 12, sizeof v4);
        return inet_ntop(AF_INET, &v4, out, sizeof out);
    }
    if (!asNetwork)
        return inet_ntop(AF_INET6, &v6, out, sizeof out);
    std::memset(v6.s6_addr + 8, 0, 8);
    return std::string(inet_ntop(AF_INET6, &v6, out, sizeof out)) + "/64";
}

} // namespace

ClientAddress::ClientAddress(const std::vector<std::string>& trustedProxies) {
    for (const std::string& proxy : trustedProxies)
        _trusted.push_back(canonical(proxy, false));
}

std::string ClientAddress::of(const httplib::Request& request) const {
    const std::string peer = canonical(request.remote_addr, true);
    if (std::find(_trusted.begin(), _trusted.end(), canonical(request.remote_addr, false)) == _trusted.end())
        return peer;
    // The proxy sets X-Real-IP itself; it appends the client to whatever X-Forwarded-For the client sent.
    if (request.get_header_value_count("X-Real-IP") == 1) {
        const std::string named = canonical(trimmed(request.get_header_value("X-Real-IP")), true);
        if (!named.empty())
            return named;
    }
    const std::size_t forwarded = request.get_header_value_count("X-Forwarded-For");
    if (forwarded > 0) {
        const std::string list = request.get_header_value("X-Forwarded-For", forwarded - 1);
        const std::size_t comma = list.rfind(',');
        const std::string named =
            canonical(trimmed(comma == std::string::npos ? list : list.substr(comma + 1)), true);
        if (!named.empty())
            return named;
    }
    return peer;
}

} // namespace rovix::server
